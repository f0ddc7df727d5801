#pragma once
// What the fuzz targets share: a reader that takes the input apart, the
// failure report, and a UTF-8 decoder of their own, written apart from the
// program's so that neither can hide the other's mistake.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// A property that failed: named on stderr, then abort(), which libFuzzer
// turns into a crash report with the input that caused it.
[[noreturn]] inline void FuzzFail(const char* file, int line, const char* condition, const std::string& what) {
    std::fprintf(stderr, "\n*** property failed at %s:%d: %s\n*** %s\n", file, line, condition, what.c_str());
    std::abort();
}

#define FUZZ_CHECK(condition, what)                                      \
    do {                                                                 \
        if (!(condition)) FuzzFail(__FILE__, __LINE__, #condition, what); \
    } while (0)

// Bytes shown as C escapes, for the failure messages.
inline std::string Escaped(std::string_view bytes) {
    std::string out = "\"";
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += ch;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out + "\"";
}

// Takes the input apart from the front; past its end every read gives zeros
// and empty texts, so that every input, however short, is a valid one.
class FuzzReader {
public:
    FuzzReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool AtEnd() const { return at_ >= size_; }

    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

    std::uint16_t U16() {
        const std::uint16_t low = Byte();
        return static_cast<std::uint16_t>(low | (Byte() << 8));
    }

    std::uint32_t U32() {
        std::uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8) value |= static_cast<std::uint32_t>(Byte()) << shift;
        return value;
    }

    // `length` bytes, or as many as are left.
    std::string Bytes(std::size_t length) {
        const std::size_t n = length < size_ - Used() ? length : size_ - Used();
        std::string out(reinterpret_cast<const char*>(data_) + Used(), n);
        at_ += n;
        return out;
    }

    // A text with a one-byte length in front of it.
    std::string Field() { return Bytes(Byte()); }

    std::string Rest() { return Bytes(size_ - Used()); }

private:
    std::size_t Used() const { return at_ < size_ ? at_ : size_; }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// One UTF-8 sequence at `at` by the strict rules (no overlong forms, no
// surrogates, nothing above U+10FFFF); false for a malformed one.
inline bool DecodeUtf8At(std::string_view text, std::size_t& at, char32_t& codepoint) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length;
    char32_t smallest;
    if (lead < 0x80) {
        codepoint = lead;
        ++at;
        return true;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        smallest = 0x80;
        codepoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        smallest = 0x800;
        codepoint = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        smallest = 0x10000;
        codepoint = lead & 0x07u;
    } else {
        return false;
    }
    if (text.size() - at < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return false;
        codepoint = (codepoint << 6) | (next & 0x3Fu);
    }
    if (codepoint < smallest || codepoint > 0x10FFFF || (codepoint >= 0xD800 && codepoint <= 0xDFFF)) return false;
    at += length;
    return true;
}

inline bool IsValidUtf8(std::string_view text) {
    std::size_t at = 0;
    char32_t codepoint = 0;
    while (at < text.size()) {
        if (!DecodeUtf8At(text, at, codepoint)) return false;
    }
    return true;
}
