// A plug-in whose "_DoCanClose" answers in a whole register, as a plug-in
// from a compiler that returns an 8-bit boolean without clearing the rest
// would: the answer is VELKORAN_TEST_PLUGIN_WIDE_ANSWER, of which only the
// low 8 bits may count. Deliberately not built against the kit's header,
// which declares the 8-bit result.

#include <cstdint>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) std::int32_t _DoCanClose(void*, std::int32_t, const char*) {
    const char* answer = std::getenv("VELKORAN_TEST_PLUGIN_WIDE_ANSWER");
    return answer != nullptr ? static_cast<std::int32_t>(std::strtol(answer, nullptr, 0)) : 1;
}
