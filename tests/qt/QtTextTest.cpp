/*
 * Tests the conversion between QString and the program's text of one byte per character, and the
 * guard that keeps characters it cannot store out of an input field. Tables pair texts with their
 * exact bytes in both directions and name the first offending character where there is one. The
 * guard tests type or paste into a guarded QLineEdit and read the resulting warning from a fake
 * platform, which collects messages.
 */
#include "qt/QtText.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <string>

#include "FakePlatform.h"

namespace {

// Types `text` key by key. QTest::keyClicks accepts ASCII only; a key event
// that carries the character is what a keyboard layout with that key sends.
void TypeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        // Qt's key codes for letters are those of the capitals, hence toUpper(); the character
        // inserted comes from the text argument and keeps its case.
        QTest::sendKeyEvent(QTest::Click, widget, static_cast<Qt::Key>(ch.toUpper().unicode()), QString(ch),
                            Qt::NoModifier);
    }
}

struct StorableCase { const char* name; QString text; std::string bytes; };

// The bytes are those of Windows-1252, where the euro sign is 0x80. That code page leaves 0x81
// undefined, so the byte maps to the control character of the same number and still survives the
// round trip.
const StorableCase kStorable[] = {
    {"empty", "", ""},
    {"ascii", "Abc 1!", "Abc 1!"},
    {"umlauts and section sign", QString::fromUtf8("ÄÖÜäöüß§"), "\xC4\xD6\xDC\xE4\xF6\xFC\xDF\xA7"},
    {"characters of the 0x80 row", QString::fromUtf8("€„“Ÿ"), "\x80\x84\x93\x9F"},
    {"undefined byte kept as its C1 control", QString(QChar(0x81)), "\x81"},
    {"tab", "a\tb", "a\tb"},
};

TEST(QtText, StorableTextRoundTripsByteForByte) {
    for (const auto& c : kStorable) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(IsProgramText(c.text));
        EXPECT_EQ(ToProgramText(c.text), c.bytes);
        EXPECT_EQ(FromProgramText(c.bytes), c.text);
    }
}

struct UnstorableCase { const char* name; QString text; char32_t bad; std::string bytes; };

TEST(QtText, UnstorableTextNamesTheFirstOffenderAndConversionDropsOnlyCharactersWithoutAByte) {
    // Being refused and being dropped are separate: a line feed is not allowed in stored text but
    // has a byte, so conversion keeps it. In "abłcő" both foreign letters are dropped, while the
    // first is the one reported. The emoji is two UTF-16 units and must come back as one code
    // point.
    const UnstorableCase cases[] = {
        {"letter outside the code page", QString::fromUtf8("abłcő"), U'ł', "abc"},
        {"outside the basic plane", QString::fromUtf8("x😀y"), U'😀', "xy"},
        {"U+0080, which the code page gives to the euro sign", QString("a") + QChar(0x80), 0x80, "a"},
        {"zero", QString("a") + QChar(0) + "b", 0, "ab"},
        {"line feed", "a\nb", U'\n', "a\nb"},
        {"carriage return", "a\rb", U'\r', "a\rb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects a question mark, so the comparison shows that the function wrote the
        // value, even where it is zero.
        char32_t bad = U'?';
        EXPECT_FALSE(IsProgramText(c.text, &bad));
        EXPECT_EQ(bad, c.bad);
        EXPECT_EQ(ToProgramText(c.text), c.bytes);
    }
}

TEST(QtText, MessageNamesTheCharacterAndItsCode) {
    const QString message = UnstorableCharacterMessage(U'ł');
    EXPECT_TRUE(message.contains(QString::fromUtf8("ł"))) << message.toStdString();
    EXPECT_TRUE(message.contains("U+0142")) << message.toStdString();
}

class QtTextGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        edit.setText("abc");
        GuardProgramText(&edit);
    }
    // The edit field is destroyed first and the platform last, so the platform outlives the field
    // that reports to it.
    FakePlatform platform;
    ScopedPlatform scopedPlatform{platform};
    QLineEdit edit;
};

TEST_F(QtTextGuardTest, TypedCharacterOutsideTheCodePageIsRefusedWhereItWasTyped) {
    edit.setCursorPosition(1);
    TypeText(&edit, QString::fromUtf8("ł"));
    EXPECT_EQ(edit.text(), "abc");
    // The cursor must stay where the refused letter was typed; that is why the next characters
    // land between "a" and "b" and give "aä§bc".
    EXPECT_EQ(edit.cursorPosition(), 1);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, UnstorableCharacterMessage(U'ł').toStdString());
    EXPECT_EQ(platform.messages[0].caption, "Fehler");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Warning);

    // The field goes on accepting what the program can store.
    TypeText(&edit, QString::fromUtf8("ä§"));
    EXPECT_EQ(edit.text(), QString::fromUtf8("aä§bc"));
    EXPECT_EQ(platform.messages.size(), 1u);
}

TEST_F(QtTextGuardTest, PastedLineBreakIsRefused) {
    QGuiApplication::clipboard()->setText("x\ny");
    edit.setCursorPosition(3);
    edit.paste();
    // The paste is refused as a whole: the "x" and "y" around the line break are not inserted
    // either.
    EXPECT_EQ(edit.text(), "abc");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, UnstorableCharacterMessage(U'\n').toStdString());
    EXPECT_EQ(platform.messages[0].caption, "Fehler");

    QGuiApplication::clipboard()->setText("xy");
    edit.paste();
    EXPECT_EQ(edit.text(), "abcxy");
    EXPECT_EQ(platform.messages.size(), 1u);
}

}  // namespace
