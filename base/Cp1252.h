#pragma once
// Windows-1252 is the program's only character set: every text inside it is a
// byte string in that code page. These functions convert at the boundaries
// (command line, terminal, widgets) and refuse what the code page cannot hold.

#include <cstddef>
#include <string>
#include <string_view>

namespace cp1252 {

// The Unicode code point of one Windows-1252 byte. The five bytes the code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control
// of the same number, as Windows does, so every byte round-trips.
char32_t ToCodepoint(unsigned char byte);

// The byte for a code point, or -1 when Windows-1252 has none. U+0000 has
// none either: the program's texts are zero-terminated.
int FromCodepoint(char32_t codepoint);

std::string ToUtf8(std::string_view text);

struct ConversionError {
    bool invalidUtf8 = false;   // the input was not UTF-8 at all
    char32_t codepoint = 0;     // otherwise: the character without a byte
    std::size_t offset = 0;     // byte offset of the fault in the input
};

// Converts UTF-8 to Windows-1252. Returns false, leaving `out` unspecified,
// at the first character that has no byte; nothing is replaced silently.
bool FromUtf8(std::string_view utf8, std::string& out, ConversionError* error = nullptr);

// A German message naming the fault, for a front end to show.
std::string DescribeError(const ConversionError& error);

// Encodes one code point as UTF-8 (for messages that name a character).
std::string EncodeUtf8(char32_t codepoint);

// Outside bytes (an argument, a file name) made fit to quote in a UTF-8
// message: valid characters stay, and every byte that is not valid UTF-8 or
// is a control character becomes "\xNN", so the message stays valid UTF-8
// and nothing quoted can steer the terminal.
std::string Quotable(std::string_view bytes);

}  // namespace cp1252
