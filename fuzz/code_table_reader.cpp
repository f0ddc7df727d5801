// The code-table reader on any file: it succeeds exactly for a file that
// begins with the magic text, takes each entry's bytes from where the file
// holds them (little-endian), keeps every byte the file does not hold, and
// leaves the table alone when it fails.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "TempDir.h"
#include "engine/CodeTable.h"
#include "engine/Common.h"

namespace {

constexpr char kMagic[] = "VELKORAN10CODE";
constexpr std::size_t kMagicLength = 14;
constexpr std::size_t kEntries = 100;

const TempDir& Dir() {
    static const TempDir dir;
    return dir;
}

unsigned char ByteOf(std::int32_t entry, std::size_t k) {
    return static_cast<unsigned char>((static_cast<std::uint32_t>(entry) >> (8 * k)) & 0xFFu);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = Dir().File("VELKORAN.COD");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out.good()) FuzzFail(__FILE__, __LINE__, "out.good()", "cannot write " + path);
    }

    // Entries the file must overwrite or keep: a pattern that differs from
    // input to input and sets bytes in every position.
    std::uint32_t state = 0x9E3779B9u ^ static_cast<std::uint32_t>(size);
    for (std::size_t i = 0; i < size && i < 64; ++i) state = state * 16777619u ^ data[i];
    for (std::size_t i = 0; i < kEntries; ++i) {
        state = state * 1664525u + 1013904223u;
        CodeTable[i] = static_cast<std::int32_t>(state);
    }
    const CodeTableEntries before = CodeTable;

    const int result = LoadCodeTable(path);

    const bool hasMagic = size >= kMagicLength && std::memcmp(data, kMagic, kMagicLength) == 0;
    FUZZ_CHECK(result == 0 || result == -1, "result " + std::to_string(result));
    FUZZ_CHECK((result == 0) == hasMagic, "result " + std::to_string(result) + " for a file of " +
                                              std::to_string(size) + " bytes starting " +
                                              Escaped(std::string(reinterpret_cast<const char*>(data),
                                                                  size < kMagicLength ? size : kMagicLength)));
    if (result != 0) {
        FUZZ_CHECK(CodeTable == before, "a failed load changed the table");
        return 0;
    }
    for (std::size_t i = 0; i < kEntries; ++i) {
        for (std::size_t k = 0; k < 4; ++k) {
            const std::size_t at = kMagicLength + 4 * i + k;
            const unsigned char expected = at < size ? data[at] : ByteOf(before[i], k);
            FUZZ_CHECK(ByteOf(CodeTable[i], k) == expected,
                       "entry " + std::to_string(i) + " byte " + std::to_string(k) + " of a file of " +
                           std::to_string(size) + " bytes: " + std::to_string(ByteOf(CodeTable[i], k)) +
                           " instead of " + std::to_string(expected));
        }
    }
    return 0;
}
