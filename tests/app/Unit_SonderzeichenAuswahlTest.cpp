/*
 * Drives the dialog for choosing the special characters through simulated clicks and key presses,
 * and checks what that does to the character set in memory and to the settings file. The fixture
 * moves the program directory to a temporary one and puts a fake platform in place, which records
 * messages and help requests instead of the tests meeting real ones. A test sets up SpecialCharSet
 * and often the file, opens a dialog, edits the field, presses a button and then compares both
 * stores. Memory and file are compared separately because the dialog can change one without the
 * other, as when the file is read-only.
 */
#include "app/Unit_SonderzeichenAuswahl.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <sys/stat.h>

#include "FakePlatform.h"
#include "FileBytes.h"
#include "FormTest.h"
#include "KeyTyping.h"
#include "TempDir.h"
#include "app/ProgramSettings.h"
#include "base/Paths.h"
#include "engine/Common.h"

namespace {

// The default set as bytes: the section sign is the single byte 0xA7.
const std::string kDefaultBytes = std::string("!?-_,.:;|@") + '\xA7' + "$%&/()=*#+~{}[]\\";

// Windows-1252 bytes that are Latin-1 too, so QString::fromLatin1 types them.
QString Latin1(const std::string& bytes) { return QString::fromLatin1(bytes.data(), static_cast<int>(bytes.size())); }

// TearDown runs before the members are destroyed, so the old program directory is back in force
// before the temporary one goes away. Dialogs are locals of the test bodies and therefore die
// before the owner window.
class SonderzeichenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be read before the next call replaces it, or TearDown would have nothing to go back
        // to.
        previousDirectory = ProgramDirectory;
        SetProgramDirectory(dir.Path());
    }
    void TearDown() override { SetProgramDirectory(previousDirectory); }

    // A fresh dialog over `owner`, shown as the main window shows it.
    std::unique_ptr<TDlg_Sonderzeichen> Open(bool show = true) {
        auto dialog = std::make_unique<TDlg_Sonderzeichen>(&owner);
        if (show) {
            dialog->show();
            // Waits until the window is really on screen, since the simulated clicks and keys that
            // follow are meant for a visible dialog. Tests that only read geometry pass false and
            // skip this.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        }
        return dialog;
    }
    // Controls are found by object name, so renaming one in the form breaks these lookups.
    static QLineEdit* Edit(QDialog& dialog) { return FindChild<QLineEdit>(dialog, "Edit1"); }
    static QPushButton* Button(QDialog& dialog, const char* name) { return FindChild<QPushButton>(dialog, name); }
    static void Click(QDialog& dialog, const char* name) { QTest::mouseClick(Button(dialog, name), Qt::LeftButton); }
    // Clears the field first, so the typed text replaces the set the dialog opened with instead of
    // being appended to it.
    static void Retype(QDialog& dialog, const QString& text) {
        Edit(dialog)->clear();
        TypeText(Edit(dialog), text);
    }

    // A set and a settings file that differ from the default.
    void StartWith(const std::string& set) {
        // Memory and file get the same value, so a later mismatch in either one shows which of
        // them the dialog touched.
        SpecialCharSet = set;
        WriteBytes(SettingsFile, "[Einstellungen]\r\nSonderzeichen_Auswahl=" + set + "\r\n");
    }

    // Declared first and so destroyed last. The tests assign SpecialCharSet freely and do not put
    // it back themselves.
    EngineStateGuard engineState;
    FakePlatform platform;
    // Has to follow platform, which it is built from; the reverse order of destruction also ends
    // it before platform.
    ScopedPlatform scopedPlatform{platform};
    TempDir dir;
    std::string previousDirectory;
    QWidget owner;
};

TEST_F(SonderzeichenTest, LayoutFollowsTheDesign) {
    // Set before the dialog is built, as the field shows the set in force: bytes E4, A7 and 'x'
    // must appear as "ä§x". The letter x is no hex digit, so it ends the escape before it.
    SpecialCharSet = "\xE4\xA7x";
    auto dialog = Open(false);
    EXPECT_EQ(dialog->windowTitle(), "Sonderzeichen-Auswahl");
    EXPECT_EQ(dialog->size(), QSize(393, 161));
    // Equal minimum and maximum mean that the user cannot resize the dialog.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());

    const LayoutRow controls[] = {
        {"StaticText2", {8, 64, 377, 28},
         "&Geben Sie bitte die einzelnen Zeichen in einem Stück, also ohne Trennzeichen, Leerräume o.ä. ein."},
        {"Edit1", {8, 96, 377, 21}, "ä§x"},
        {"Button1", {8, 128, 75, 25}, "&Speichern"},
        {"Button2", {88, 128, 137, 25}, "Standard &wiederherstellen"},
        {"Button3", {232, 128, 75, 25}, "&Hilfe"},
        {"Button4", {312, 128, 75, 25}, "&Abbruch"},
    };
    ExpectLayout(*dialog, controls);
    // Checked apart from the table because only the start of its long text is compared.
    auto* intro = dialog->findChild<QLabel*>("StaticText1");
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->geometry(), QRect(8, 8, 377, 55));
    EXPECT_TRUE(intro->wordWrap());
    EXPECT_TRUE(intro->text().startsWith(QString::fromUtf8("Im nachfolgenden Feld können Sie")));
    // The buddy link lets the label's Alt+G shortcut put the focus in the field.
    EXPECT_EQ(dialog->findChild<QLabel*>("StaticText2")->buddy(), Edit(*dialog));
    EXPECT_TRUE(Button(*dialog, "Button1")->isDefault());
}

TEST_F(SonderzeichenTest, EveryWayOfCancellingAfterRestoringTheDefaultChangesNothing) {
    const std::string before = "xyz";
    StartWith(before);
    const std::string fileBefore = ReadBytes(SettingsFile);
    const std::pair<const char*, std::function<void(QDialog&)>> ways[] = {
        {"Abbruch", [](QDialog& d) { Click(d, "Button4"); }},
        {"Esc", [](QDialog& d) { QTest::keyClick(Edit(d), Qt::Key_Escape); }},
        {"close box", [](QDialog& d) { d.close(); }},
    };
    for (const auto& [name, cancel] : ways) {
        SCOPED_TRACE(name);
        auto dialog = Open();
        Click(*dialog, "Button2");
        EXPECT_EQ(Edit(*dialog)->text(), QString::fromUtf8("!?-_,.:;|@§$%&/()=*#+~{}[]\\"));
        EXPECT_EQ(SpecialCharSet, before);  // restoring alone stores nothing
        cancel(*dialog);
        // This check carries the weight: a QDialog's result is Rejected from the start, so the
        // next line alone would also hold for a dialog that ignored the cancel.
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(SpecialCharSet, before);
        EXPECT_EQ(ReadBytes(SettingsFile), fileBefore);
    }
    EXPECT_TRUE(platform.messages.empty());
}

// No settings file is written beforehand, so the expected content, section header included, comes
// from the save itself. The count is 10 characters, the section sign and 16 more.
TEST_F(SonderzeichenTest, RestoringTheDefaultAndSavingStoresAll27Characters) {
    SpecialCharSet = "xyz";
    auto dialog = Open();
    Click(*dialog, "Button2");
    Click(*dialog, "Button1");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(SpecialCharSet, kDefaultBytes);
    EXPECT_EQ(ReadBytes(SettingsFile), "[Einstellungen]\r\nSonderzeichen_Auswahl=" + kDefaultBytes + "\r\n");
}

TEST_F(SonderzeichenTest, SavedSetsAreInForceAndComeBackWholeAtTheNextStart) {
    std::string long259;
    const std::string pool = "abcXYZ019\xC4\xD6\xDC\xE4\xF6\xFC\xDF\xA7!#";
    // Repeats the 19-byte pool up to the capacity: 259 bytes are 13 full rounds (247) and 12 more,
    // ending at pool[11], the byte DC.
    for (std::size_t i = 0; i < kSpecialCharSetCapacity; ++i) long259 += pool[i % pool.size()];

    struct Case { const char* name; std::string bytes; };
    const Case cases[] = {
        {"letters only", "abc"},
        {"umlauts and section sign as single bytes", "\xC4\xE4\xD6\xF6\xDC\xFC\xDF\xA7"},
        {"duplicates kept in order", "aab!a"},
        {"259 characters", long259},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartWith("xyz");
        auto dialog = Open();
        Retype(*dialog, Latin1(c.bytes));
        Click(*dialog, "Button1");
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(SpecialCharSet, c.bytes);

        // Stands in for a program start. Without the reset, the value left in memory by the save
        // would satisfy the last check even if nothing could be read back.
        ResetCharacterSettings();
        RestoreSpecialCharSet(SettingsFile);
        EXPECT_EQ(SpecialCharSet, c.bytes);
    }
    EXPECT_TRUE(platform.messages.empty());
}

// A set stored in a form the program cannot read (a UTF-8 file, a character
// beyond Windows-1252) survives a save of what the dialog showed; a changed
// set replaces it.
TEST_F(SonderzeichenTest, AStoredSetTheProgramCannotReadIsKeptUnlessTheUserChangesIt) {
    const std::string mark = "\xEF\xBB\xBF";
    const std::string stored = mark + "[Einstellungen]\r\nSonderzeichen_Auswahl=\xE2\x86\x92!\r\n";
    WriteBytes(SettingsFile, stored);
    // Loads the file as a start would, so the dialog opens with whatever the program made of the
    // unreadable value. Saving that untouched must leave the file byte for byte as it was.
    RestoreSpecialCharSet(SettingsFile);
    auto dialog = Open();
    Click(*dialog, "Button1");
    EXPECT_EQ(ReadBytes(SettingsFile), stored);

    // The new dialog is built and shown before the assignment destroys the old one, so both exist
    // for a moment.
    dialog = Open();
    Retype(*dialog, QStringLiteral("#*"));
    Click(*dialog, "Button1");
    // Only the value is replaced; the leading UTF-8 mark and the section line stay.
    EXPECT_EQ(ReadBytes(SettingsFile), mark + "[Einstellungen]\r\nSonderzeichen_Auswahl=#*\r\n");
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(SonderzeichenTest, PasswordsFromOnlyTheSpecialClassUseTheSavedLetters) {
    auto dialog = Open();
    Retype(*dialog, "abc");
    Click(*dialog, "Button1");
    std::set<char> drawn;
    // The 200 draws only show that no foreign character turns up; that each of the three letters
    // appears is not asserted.
    for (int i = 0; i < 200; ++i) drawn.insert(PickCharacter(kSpecialChars));
    for (char c : drawn) EXPECT_TRUE(c == 'a' || c == 'b' || c == 'c') << "drew " << c;
}

TEST_F(SonderzeichenTest, EmptyInputIsRefusedAndTheDialogStaysOpen) {
    StartWith("xyz");
    const std::string fileBefore = ReadBytes(SettingsFile);
    auto dialog = Open();
    Edit(*dialog)->clear();
    Click(*dialog, "Button1");
    // Asserted rather than expected, because the lines below index the list and would read past
    // its end if no message had come.
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Bitte geben Sie mindestens einen Buchstaben ein!");
    EXPECT_EQ(platform.messages[0].caption, "Fehler");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(platform.messages[0].buttons, MessageButtons::Ok);
    EXPECT_TRUE(platform.messages[0].hasOwner);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(SpecialCharSet, "xyz");
    EXPECT_EQ(ReadBytes(SettingsFile), fileBefore);
}

TEST_F(SonderzeichenTest, ASetTheFileCannotTakeIsInForceAndTheUserIsTold) {
    StartWith("xyz");
    // Takes away write permission but leaves the file readable, so its unchanged content can still
    // be compared at the end.
    ASSERT_EQ(chmod(SettingsFile.c_str(), 0444), 0);
    auto dialog = Open();
    Retype(*dialog, "abc");
    Click(*dialog, "Button1");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Die Einstellungen konnten nicht in der Datei „" + SettingsFile +
                                             "“ gespeichert werden: Zugriff verweigert.");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(SpecialCharSet, "abc");
    // Unlike empty input, a failed write does not keep the dialog open: the new set already
    // applies to the running program.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(ReadBytes(SettingsFile), "[Einstellungen]\r\nSonderzeichen_Auswahl=xyz\r\n");
}

TEST_F(SonderzeichenTest, FieldRefusesA260thCharacterTypedOrPasted) {
    auto dialog = Open();
    const QString full(static_cast<int>(kSpecialCharSetCapacity), QChar('x'));
    Retype(*dialog, full);
    ASSERT_EQ(Edit(*dialog)->text(), full);
    // Filling the field exactly to capacity must be silent, so that messages[0] below can only
    // come from the extra 'y'.
    ASSERT_TRUE(platform.messages.empty());
    QTest::keyClick(Edit(*dialog), 'y');
    EXPECT_EQ(Edit(*dialog)->text(), full);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].caption, "Fehler");

    // A paste that would not fit is refused whole, not cut.
    Edit(*dialog)->clear();
    // The field was emptied first, so the attempted length is 259 + 2 = 261, the number the
    // message reports. The refused paste leaves the field empty, not filled with the first 259
    // characters.
    Edit(*dialog)->insert(full + "yz");
    EXPECT_EQ(Edit(*dialog)->text(), "");
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[1].text,
              "Dieses Feld nimmt höchstens 259 Zeichen auf; der Text hätte 261 Zeichen. Er wurde nicht übernommen.");
}

TEST_F(SonderzeichenTest, EnterPressesTheFocusedButtonElseSaves) {
    StartWith("xyz");
    auto dialog = Open();
    // Button1 is the default button, yet Enter must go to the button with the focus; the dialog
    // staying open shows that no save took place.
    Button(*dialog, "Button3")->setFocus();
    QTest::keyClick(Button(*dialog, "Button3"), Qt::Key_Return);
    EXPECT_EQ(platform.helpTopics, std::vector<int>{22});
    EXPECT_TRUE(dialog->isVisible());
    Button(*dialog, "Button2")->setFocus();
    QTest::keyClick(Button(*dialog, "Button2"), Qt::Key_Return);
    EXPECT_EQ(Edit(*dialog)->text(), QString::fromLatin1(kDefaultBytes.data(), static_cast<int>(kDefaultBytes.size())));
    EXPECT_TRUE(dialog->isVisible());
    // The field now holds the default while the set in force is still the old one, so Enter
    // restored and did not save as well.
    EXPECT_EQ(SpecialCharSet, "xyz");
}

TEST_F(SonderzeichenTest, CharacterOutsideWindows1252IsRefusedWithAMessage) {
    auto dialog = Open();
    Retype(*dialog, "ab");
    // Typed without clearing, so the check shows that the refusal drops just this character and
    // keeps the "ab" before it.
    TypeText(Edit(*dialog), QString::fromUtf8("ł"));
    EXPECT_EQ(Edit(*dialog)->text(), "ab");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].text.find("ł"), std::string::npos);
    EXPECT_EQ(platform.messages[0].caption, "Fehler");
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(SonderzeichenTest, EnterSaves) {
    auto dialog = Open();
    Retype(*dialog, "abc");
    // With the focus in the field rather than on a button, Enter has the same effect as clicking
    // Button1.
    QTest::keyClick(Edit(*dialog), Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(SpecialCharSet, "abc");
}

TEST_F(SonderzeichenTest, HelpButtonAndF1OpenTopic22) {
    const std::pair<const char*, std::function<void(QDialog&)>> ways[] = {
        {"Hilfe", [](QDialog& d) { Click(d, "Button3"); }},
        {"F1 in the field", [](QDialog& d) { QTest::keyClick(Edit(d), Qt::Key_F1); }},
        {"F1 on a button", [](QDialog& d) { QTest::keyClick(Button(d, "Button2"), Qt::Key_F1); }},
    };
    for (const auto& [name, askForHelp] : ways) {
        SCOPED_TRACE(name);
        // The fake platform lives for the whole test, so without this the second round would find
        // {22, 22}.
        platform.helpTopics.clear();
        auto dialog = Open();
        askForHelp(*dialog);
        EXPECT_EQ(platform.helpTopics, std::vector<int>{22});
        EXPECT_TRUE(dialog->isVisible());
    }
}

TEST_F(SonderzeichenTest, OpensCentredOverTheOwnerButNeverAboveOrLeftOfTheScreen) {
    struct Case { const char* name; QRect owner; QPoint expected; };
    // The limit of 0 applies to the final position, not to the offset from the owner. For the
    // small owner (200 - 393) / 2 = -96 and (100 - 161) / 2 = -30 give a point off the screen, so
    // both become 0, while the narrow owner keeps its offset of -46 because 104 is still on
    // screen.
    const Case cases[] = {
        // (600 - 393) / 2 = 103, (400 - 161) / 2 = 119
        {"large owner", {100, 50, 600, 400}, {203, 169}},
        {"small owner at the origin", {0, 0, 200, 100}, {0, 0}},
        {"only the top is negative", {0, 0, 800, 100}, {203, 0}},
        // (300 - 393) / 2 truncates to -46: 150 - 46 = 104
        {"narrow owner away from the origin", {150, 40, 300, 161}, {104, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        owner.setGeometry(c.owner);
        // The owner's geometry has to be set before this, as the position is read without showing
        // the dialog and so must already be settled when it is built.
        auto dialog = Open(false);
        EXPECT_EQ(dialog->pos(), c.expected);
    }
}

}  // namespace
