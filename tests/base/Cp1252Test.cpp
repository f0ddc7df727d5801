/*
 * Checks conversion between Windows-1252 bytes and UTF-8 in both directions, and the two functions
 * that make text fit for messages. A refused conversion is judged by the error it fills in, whose
 * kind, byte offset and code point are compared, and one such error is then turned into message
 * text.
 */
#include "base/Cp1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252, ConvertsBothWays) {
    struct Case { const char* name; std::string cp1252; std::string utf8; };
    const Case cases[] = {
        {"ascii", "Abc-123", "Abc-123"},
        {"umlauts and sharp s", "\xC4\xDC\xD6\xE4\xF6\xFC\xDF", "ÄÜÖäöüß"},
        {"section sign", "\xA7", "§"},
        {"euro and quotes", "\x80\x84\x93", "€„“"},
        {"undefined byte keeps its C1 control", "\x81", "\xC2\x81"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cp1252::ToUtf8(c.cp1252), c.utf8);
        std::string back;
        ASSERT_TRUE(cp1252::FromUtf8(c.utf8, back));
        EXPECT_EQ(back, c.cp1252);
    }
}

TEST(Cp1252, EveryByteExceptZeroRoundTrips) {
    // Starts at 1 because FromUtf8 refuses a zero byte, as the next test shows. Unassigned bytes
    // such as 0x81 are included and must survive the trip too.
    for (int b = 1; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        std::string back;
        ASSERT_TRUE(cp1252::FromUtf8(cp1252::ToUtf8(one), back)) << b;
        ASSERT_EQ(back, one) << b;
    }
}

TEST(Cp1252, RefusesWhatItCannotHold) {
    // The offset counts bytes. The codepoint is compared only when invalid is false, so rows with
    // broken UTF-8 hold 0 just to fill the field. U+0080 is refused because byte 0x80 is the euro
    // sign, whereas U+0081 passes above because its byte is unassigned.
    struct Case { const char* name; std::string utf8; bool invalid; char32_t codepoint; std::size_t offset; };
    const Case cases[] = {
        {"polish l", "abł", false, 0x142, 2},
        {"emoji", "x😀", false, 0x1F600, 1},
        {"c1 control without a byte", "\xC2\x80", false, 0x80, 0},
        {"zero byte", std::string("a\0b", 3), false, 0, 1},
        {"lone continuation byte", "a\x80", true, 0, 1},
        {"truncated sequence", "\xC3", true, 0, 0},
        {"overlong slash", "\xC0\xAF", true, 0, 0},
        {"surrogate", "\xED\xA0\x80", true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        cp1252::ConversionError error;
        ASSERT_FALSE(cp1252::FromUtf8(c.utf8, out, &error));
        EXPECT_EQ(error.invalidUtf8, c.invalid);
        EXPECT_EQ(error.offset, c.offset);
        if (!c.invalid) {
            EXPECT_EQ(error.codepoint, c.codepoint);
        }
    }
}

TEST(Cp1252, ErrorMessageNamesTheCharacter) {
    std::string out;
    cp1252::ConversionError error;
    ASSERT_FALSE(cp1252::FromUtf8("ł", out, &error));
    const std::string message = cp1252::DescribeError(error);
    EXPECT_NE(message.find("„ł“"), std::string::npos) << message;
    EXPECT_NE(message.find("U+0142"), std::string::npos) << message;
}

TEST(Cp1252, QuotableKeepsCharactersAndEscapesTheRest) {
    // The literal "a\xFF" "b" is split because a hex escape swallows every hex digit after it, and
    // b is one.
    const struct {
        std::string in, out;
    } cases[] = {
        {"Größe €", "Größe €"},
        {"a\xFF" "b", "a\\xFFb"},                           // a stray byte
        {"\xC3", "\\xC3"},                               // a sequence cut short at the end
        {"\xC3(", "\\xC3("},                             // ... or by the next character
        {"\xC0\xAF", "\\xC0\\xAF"},                     // an overlong form
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},           // a surrogate
        {"\x1B[2J\t\x7F", "\\x1B[2J\\x09\\x7F"},         // controls that could steer a terminal
        {"\xC2\x85", "\\xC2\\x85"},                     // a C1 control
    };
    for (const auto& c : cases) EXPECT_EQ(cp1252::Quotable(c.in), c.out) << c.in;
}

}  // namespace
