/*
 * Converts text between UTF-8 and one-byte Windows-1252 strings, and words the message when that
 * fails. Both directions go through single code points: bytes map to them by a 32-entry table for
 * 0x80 to 0x9F and by their own number elsewhere. Reading UTF-8 rests on one strict decoder, which
 * the conversion answers by stopping at the first fault and the quoting by escaping a byte and
 * going on. No state is kept between calls.
 */
#include "base/Cp1252.h"

#include <cstdio>

namespace cp1252 {
namespace {

// 0x80..0x9F; the undefined bytes keep their own number.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Decodes one UTF-8 sequence at `i`; returns false on a malformed one.
bool DecodeUtf8(std::string_view s, std::size_t& i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int extra;
    char32_t min;
    if (b0 < 0x80) { cp = b0; ++i; return true; }
    if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; min = 0x10000; }
    else return false;
    // The last continuation byte sits at i + extra, so a sequence cut off by the end of the text
    // is refused before anything beyond it is read. The caller must pass i below s.size().
    if (i + static_cast<std::size_t>(extra) >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses overlong forms, surrogates and values past Unicode's end: C0 80 decodes to 0, below
    // its minimum of 0x80. Only success moves i, so after a failure the caller still stands at the
    // lead byte.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(extra) + 1;
    return true;
}

}  // namespace

char32_t ToCodepoint(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
    return byte;
}

int FromCodepoint(char32_t codepoint) {
    if (codepoint == 0) return -1;
    if (codepoint < 0x80 || (codepoint >= 0xA0 && codepoint <= 0xFF)) return static_cast<int>(codepoint);
    // The index found gives the byte back: U+20AC is entry 0, hence 0x80. U+0080 is not in the
    // table and ends as -1.
    for (int k = 0; k < 32; ++k) {
        if (kHighControls[k] == codepoint) return 0x80 + k;
    }
    return -1;
}

std::string EncodeUtf8(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+20AC becomes E2 82 AC: the top 4 bits, then two groups of 6.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

std::string Quotable(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t start = i;
        char32_t cp = 0;
        const bool valid = DecodeUtf8(bytes, i, cp);
        // A valid C1 control is escaped byte by byte: C2 85 gives \xC2, then the lone 85 fails to
        // decode and gives \x85.
        if (valid && !(cp < 0x20 || (cp >= 0x7F && cp <= 0x9F))) {
            out.append(bytes, start, i - start);
            continue;
        }
        // A malformed sequence gives up one byte only; the next may start a valid one.
        i = start + 1;
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(bytes[start]));
        out += hex;
    }
    return out;
}

std::string ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (char c : text) out += EncodeUtf8(ToCodepoint(static_cast<unsigned char>(c)));
    return out;
}

bool FromUtf8(std::string_view utf8, std::string& out, ConversionError* error) {
    // Cleared before the input is read, so utf8 must not be a view into out.
    out.clear();
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t start = i;
        char32_t cp = 0;
        if (!DecodeUtf8(utf8, i, cp)) {
            if (error) *error = ConversionError{true, 0, start};
            return false;
        }
        const int byte = FromCodepoint(cp);
        if (byte < 0) {
            if (error) *error = ConversionError{false, cp, start};
            return false;
        }
        out += static_cast<char>(byte);
    }
    return true;
}

std::string DescribeError(const ConversionError& error) {
    if (error.invalidUtf8) return "Der Text ist kein gültiges UTF-8.";
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(error.codepoint));
    // A zero code point is spelled out, since encoding it would put a zero byte into the message.
    std::string shown = error.codepoint == 0 ? std::string("NUL") : EncodeUtf8(error.codepoint);
    return "Das Zeichen „" + shown + "“ (" + code +
           ") kann das Programm nicht speichern; es kennt nur die Zeichen von Windows-1252.";
}

}  // namespace cp1252
