#pragma once
// Texts between Qt and the host's zero-terminated Windows-1252 strings.

#include <QString>
#include <cstddef>

namespace example {

// The characters of the bytes 0x80 to 0x9F; every other byte is the
// character of the same number.
inline constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

inline QString FromWindows1252(const char* text) {
    QString result;
    for (; text != nullptr && *text != '\0'; ++text) {
        const auto byte = static_cast<unsigned char>(*text);
        result += byte >= 0x80 && byte <= 0x9F ? QChar(kWindows1252High[byte - 0x80]) : QChar(byte);
    }
    return result;
}

// Writes `text` into the host's buffer of `size` bytes, cut to fit, with its
// terminating zero. A character the code page lacks becomes "?".
inline void CopyWindows1252(const QString& text, char* buffer, std::size_t size) {
    if (buffer == nullptr || size == 0) return;
    std::size_t length = 0;
    for (const QChar ch : text) {
        if (length + 1 == size) break;
        const char16_t code = ch.unicode();
        int byte = code < 0x100 && (code < 0x80 || code > 0x9F) ? code : -1;
        for (int i = 0; byte < 0 && i < 32; ++i) {
            if (kWindows1252High[i] == code) byte = 0x80 + i;
        }
        buffer[length++] = static_cast<char>(byte < 0 ? '?' : byte);
    }
    buffer[length] = '\0';
}

}  // namespace example
