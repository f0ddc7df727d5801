// The Windows-1252 conversion on any bytes: every text of the code page
// survives the way to UTF-8 and back; UTF-8 comes in exactly when it is valid
// and names only characters of the code page, and is otherwise refused at
// the first fault, with that fault's offset and kind; the per-character
// mappings agree with each other; and any bytes quoted for a message come
// out as valid UTF-8 without control characters.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "base/Cp1252.h"

namespace {

// The first fault of `utf8` by our own decoder: its offset, whether it is
// malformed UTF-8 (else a character without a byte) and that character.
struct Fault {
    bool found = false;
    std::size_t offset = 0;
    bool invalid = false;
    char32_t codepoint = 0;
};

Fault FirstFault(std::string_view utf8) {
    std::size_t at = 0;
    while (at < utf8.size()) {
        const std::size_t start = at;
        char32_t codepoint = 0;
        if (!DecodeUtf8At(utf8, at, codepoint)) return {true, start, true, 0};
        if (cp1252::FromCodepoint(codepoint) < 0) return {true, start, false, codepoint};
    }
    return {};
}

void CheckCodepoints(const std::string& bytes) {
    // Every byte but the zero byte maps to a character and back (the same
    // for every input: checked once).
    static const bool everyByte = [] {
        for (int b = 0; b < 256; ++b) {
            const char32_t codepoint = cp1252::ToCodepoint(static_cast<unsigned char>(b));
            FUZZ_CHECK(cp1252::FromCodepoint(codepoint) == (b == 0 ? -1 : b), "byte " + std::to_string(b));
        }
        return true;
    }();
    (void)everyByte;
    // Any character has a byte only when that byte maps back to it.
    for (std::size_t i = 0; i + 4 <= bytes.size() && i < 64; i += 4) {
        char32_t codepoint = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            codepoint |= static_cast<char32_t>(static_cast<unsigned char>(bytes[i + k])) << (8 * k);
        }
        codepoint &= 0x1FFFFF;
        const int b = cp1252::FromCodepoint(codepoint);
        FUZZ_CHECK(b == -1 || (b > 0 && b < 256 && cp1252::ToCodepoint(static_cast<unsigned char>(b)) == codepoint),
                   "U+" + std::to_string(static_cast<unsigned long>(codepoint)) + " gives " + std::to_string(b));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // The input as a text of the code page: the program's texts hold no zero byte.
    std::string text;
    for (const char c : bytes) {
        if (c != '\0') text += c;
    }
    const std::string utf8 = cp1252::ToUtf8(text);
    FUZZ_CHECK(IsValidUtf8(utf8), "ToUtf8 of " + Escaped(text) + " gave " + Escaped(utf8));
    std::string back;
    cp1252::ConversionError error;
    FUZZ_CHECK(cp1252::FromUtf8(utf8, back, &error), "FromUtf8 refused ToUtf8 of " + Escaped(text) + " at " +
                                                           std::to_string(error.offset));
    FUZZ_CHECK(back == text, Escaped(text) + " came back as " + Escaped(back));

    // The input as UTF-8 from outside.
    const Fault fault = FirstFault(bytes);
    std::string converted;
    error = cp1252::ConversionError{};
    const bool ok = cp1252::FromUtf8(bytes, converted, &error);
    FUZZ_CHECK(ok == !fault.found, Escaped(bytes) + (ok ? " accepted" : " refused"));
    if (ok) {
        FUZZ_CHECK(cp1252::ToUtf8(converted) == bytes, Escaped(bytes) + " converted to " + Escaped(converted));
        FUZZ_CHECK(converted.find('\0') == std::string::npos, Escaped(bytes) + " gave a zero byte");
    } else {
        FUZZ_CHECK(error.offset < bytes.size(), "offset " + std::to_string(error.offset));
        FUZZ_CHECK(error.offset == fault.offset, Escaped(bytes) + ": fault at " + std::to_string(error.offset) +
                                                     " instead of " + std::to_string(fault.offset));
        FUZZ_CHECK(error.invalidUtf8 == fault.invalid, Escaped(bytes) + ": wrong kind of fault");
        if (!fault.invalid) FUZZ_CHECK(error.codepoint == fault.codepoint, Escaped(bytes) + ": wrong character");
        FUZZ_CHECK(!cp1252::DescribeError(error).empty() && IsValidUtf8(cp1252::DescribeError(error)),
                   Escaped(bytes) + ": message " + Escaped(cp1252::DescribeError(error)));
        // Everything before the fault is good text.
        std::string prefix;
        FUZZ_CHECK(cp1252::FromUtf8(bytes.substr(0, error.offset), prefix),
                   Escaped(bytes) + ": the text before the fault is refused");
    }

    // Quoted for a message: valid UTF-8 without controls, and unchanged when
    // it already was so.
    const std::string quoted = cp1252::Quotable(bytes);
    FUZZ_CHECK(IsValidUtf8(quoted), Escaped(bytes) + " quoted as " + Escaped(quoted));
    bool plain = IsValidUtf8(bytes);
    {
        std::size_t at = 0;
        char32_t codepoint = 0;
        while (at < quoted.size() && DecodeUtf8At(quoted, at, codepoint)) {
            FUZZ_CHECK(codepoint >= 0x20 && !(codepoint >= 0x7F && codepoint <= 0x9F),
                       Escaped(bytes) + " quoted with a control: " + Escaped(quoted));
        }
        for (at = 0; plain && at < bytes.size();) {
            DecodeUtf8At(bytes, at, codepoint);
            plain = codepoint >= 0x20 && !(codepoint >= 0x7F && codepoint <= 0x9F);
        }
    }
    FUZZ_CHECK(!plain || quoted == bytes, Escaped(bytes) + " changed to " + Escaped(quoted));

    CheckCodepoints(bytes);
    return 0;
}
