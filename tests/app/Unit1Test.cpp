/*
 * Drives the main window through its real controls: tests set boxes and fields, click, type and
 * close, then look at the controls, the engine's globals, the bytes of the settings file and what
 * the fake platform recorded. Each test has its own program directory, so a file written before
 * Open acts as the state left by an earlier run. Generated passwords are checked by seeding the
 * random source, asking the engine directly, seeding again and clicking the button. Dialogs block
 * the call that opens them, so the code that answers them is set up beforehand.
 */
#include "app/Unit1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <sys/stat.h>

#include "AccessibleNames.h"
#include "CodeTableBytes.h"
#include "FileBytes.h"
#include "FormTest.h"
#include "KeyTyping.h"
#include "Requests.h"
#include "TempDir.h"
#include "FakePlatform.h"
#include "qt/QtText.h"
#include "qt/UpDownEdit.h"
#include "base/SettingsFile.h"
#include "app/Unit11.h"
#include "dialogs/VersionCheck.h"
#include "base/FileIO.h"
#include "base/Paths.h"
#include "engine/CodeTable.h"
#include "engine/Common.h"
#include "engine/RandomSource.h"
#include "engine/Unit8.h"
#include "lists/ListGenerator.h"

namespace {

// Members are destroyed in reverse order, so the window goes before the fake platform and the
// directory it works with, and installed goes before the platform it refers to. They are public
// because tables in the tests hold functions that reach them through a MainWindowTest reference,
// which protected members would not allow.
class MainWindowTest : public FormTest {
protected:
    // The directory has to be set before a window is created, since creation already reads the
    // settings. The list settings and the clipboard belong to the process, not to the fixture, so
    // values from an earlier test would otherwise carry over.
    void SetUp() override {
        SetProgramDirectory(dir.Path());
        ForgetCommonControlsVersion();  // each test reports its own
        ListSettings = ListSettingsData{};
        QGuiApplication::clipboard()->clear();
    }
    // Destroys the window while every other member of the fixture still exists. A test that has
    // already reset the pointer does no harm here.
    void TearDown() override { form.reset(); }

    // Writes only the file. A test that calls the engine itself also needs LoadCodeTable, which
    // brings the table into memory.
    void WriteCodeTable() { WriteBytes(CodeTableFile, TableBytes(KnownTable())); }

    // May be called again in the same test to play a restart. The new window is built before the
    // old one is destroyed, because the assignment comes last; a test that needs the old one gone
    // first resets form itself.
    TForm1& Open() {
        form = std::make_unique<TForm1>();
        // Tests drive the stir values themselves.
        form->findChild<QTimer*>("Timer1")->stop();
        form->findChild<QTimer*>("Timer2")->stop();
        return *form;
    }
    // Needs an open window, as it dereferences form without a check.
    QObject& Root() const override { return *form; }

public:
    EngineStateGuard engineState;
    TempDir dir;
    FakePlatform platform;
    ScopedPlatform installed{platform};
    std::unique_ptr<TForm1> form;
};

// The object names of the six class boxes. One test below walks them with a fixed bound of 6, so a
// change in their number has to be made there as well.
const char* const kClassBoxes[] = {"Kleinbuchstaben", "Grossbuchstaben", "Zahlen",
                                   "Sonderzeichen", "Leerzeichen", "Umlaute"};

// The stored form of the window's keys with values that differ from every
// default and from each other where the type allows it.
const char* const kDistinctSettings =
    "[Einstellungen]\r\nWin_X=301\r\nWin_Y=202\r\nGrossbuchstaben=0\r\nKleinbuchstaben=0\r\nZahlen=0\r\n"
    "Sonderzeichen=1\r\nLeerzeichen=1\r\nUmlaute=1\r\nOption=0\r\nMin=7\r\nMax=23\r\nMuster=x\\01\xE4$02\r\n"
    "Sonderzeichen_Auswahl=\xA7x!\r\n"
    "[Listen]\r\nAnzahl=17\r\nVergleich=5\r\nUnterschiede=3\r\n";

TEST_F(MainWindowTest, StartsWithTheDefaultsWithoutASettingsFile) {
    Open();
    EXPECT_EQ(form->windowTitle(), "Velkoran 1.1");
    // This is the designed position: without a file Win_X and Win_Y read as -1, and a negative
    // value does not move the window.
    EXPECT_EQ(form->pos(), QPoint(214, 164));
    EXPECT_TRUE(Child<QRadioButton>("Optionen")->isChecked());
    EXPECT_TRUE(Box("Kleinbuchstaben")->isChecked());
    EXPECT_TRUE(Box("Grossbuchstaben")->isChecked());
    EXPECT_TRUE(Box("Zahlen")->isChecked());
    EXPECT_FALSE(Box("Sonderzeichen")->isChecked());
    EXPECT_EQ(Child<QSpinBox>("UpDown1")->value(), 6);
    EXPECT_EQ(Child<QSpinBox>("UpDown2")->value(), 16);
    EXPECT_EQ(Field("Vorgabetext")->text(), "");
    EXPECT_EQ(SpecialCharSet, kDefaultSpecialCharSet);
}

TEST_F(MainWindowTest, CloseAfterAFreshStartWritesTheWindowKeysInOrder) {
    Open();
    form->close();
    // The position is the real one, 214 and 164, where the settings alone would write -1 for both.
    // As the whole file is compared, a key too many, a missing key or another order fails.
    EXPECT_EQ(ReadBytes(SettingsFile),
              "[Einstellungen]\r\nWin_X=214\r\nWin_Y=164\r\nGrossbuchstaben=1\r\nKleinbuchstaben=1\r\n"
              "Zahlen=1\r\nSonderzeichen=0\r\nLeerzeichen=0\r\nUmlaute=0\r\nOption=1\r\nMin=6\r\n"
              "Max=16\r\nMuster=\r\n[Listen]\r\nAnzahl=1\r\nVergleich=1\r\nUnterschiede=0\r\n");
}

TEST_F(MainWindowTest, RestoresStoredSettings) {
    // The values are picked to be bent on the way in: 2 for a boolean, lengths of 150 and 0 beyond
    // both ends, an empty character set and a left edge below zero beside a usable top edge.
    WriteBytes(SettingsFile,
               "[Einstellungen]\r\nWin_X=-20\r\nWin_Y=40\r\nKleinbuchstaben=2\r\nZahlen=0\r\nUmlaute=1\r\n"
               "Option=0\r\nMin=150\r\nMax=0\r\nMuster=ab\xE4\r\nSonderzeichen_Auswahl=\r\n"
               "Immer_grosse_Umlaute=1\r\n[Listen]\r\nAnzahl=7\r\nUnterschiede=2\r\nVergleich=3\r\n");
    Open();
    EXPECT_EQ(form->pos(), QPoint(214, 40));  // a negative left edge keeps the designed one
    EXPECT_TRUE(Box("Kleinbuchstaben")->isChecked());
    EXPECT_FALSE(Box("Zahlen")->isChecked());
    EXPECT_TRUE(Box("Umlaute")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>("Vorgabe")->isChecked());
    // Option=0 selects the pattern mode, which disables the class boxes but leaves their ticks as
    // stored.
    EXPECT_FALSE(Box("Kleinbuchstaben")->isEnabled());
    EXPECT_TRUE(Field("Vorgabetext")->isEnabled());
    EXPECT_EQ(Child<QSpinBox>("UpDown1")->value(), 99);
    EXPECT_EQ(Child<QSpinBox>("UpDown2")->value(), 1);
    // The file holds the umlaut as the single byte E4, and the field shows it as a Unicode
    // character. The check after the close expects the same single byte again.
    EXPECT_EQ(Field("Vorgabetext")->text(), "abä");
    EXPECT_EQ(SpecialCharSet, kDefaultSpecialCharSet);
    EXPECT_TRUE(UmlautPolicy.alwaysUpper);
    EXPECT_EQ(ListSettings.count, 7);
    EXPECT_EQ(ListSettings.minDifferences, 2);
    EXPECT_EQ(ListSettings.window, 3);
    form->close();
    // The 2 from the file comes back as 1, since the box only knows ticked or not.
    EXPECT_EQ(settings::ReadText(SettingsFile, "Einstellungen", "Kleinbuchstaben", "", 8), "1");
    EXPECT_EQ(settings::ReadText(SettingsFile, "Einstellungen", "Muster", "", 999), "ab\xE4");
}

TEST_F(MainWindowTest, EveryStoredKeyComesBackThroughTheControlsAndTheClose) {
    WriteBytes(SettingsFile, kDistinctSettings);
    // The second round reads what the first close wrote, so a key that is read properly but
    // written wrongly shows up.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "from the file written by hand" : "from the file the close wrote");
        Open();
        EXPECT_EQ(form->pos(), QPoint(301, 202));
        EXPECT_FALSE(Box("Grossbuchstaben")->isChecked());
        EXPECT_FALSE(Box("Kleinbuchstaben")->isChecked());
        EXPECT_FALSE(Box("Zahlen")->isChecked());
        EXPECT_TRUE(Box("Sonderzeichen")->isChecked());
        EXPECT_TRUE(Box("Leerzeichen")->isChecked());
        EXPECT_TRUE(Box("Umlaute")->isChecked());
        EXPECT_TRUE(Child<QRadioButton>("Vorgabe")->isChecked());
        EXPECT_EQ(Child<QSpinBox>("UpDown1")->value(), 7);
        EXPECT_EQ(Child<QSpinBox>("UpDown2")->value(), 23);
        EXPECT_EQ(Field("Vorgabetext")->text(), QString::fromUtf8("x\\01ä$02"));
        EXPECT_EQ(ListSettings.count, 17);
        EXPECT_EQ(ListSettings.window, 5);
        EXPECT_EQ(ListSettings.minDifferences, 3);
        EXPECT_EQ(SpecialCharSet, "\xA7x!");
        form->close();
        form.reset();
        // These globals outlive the window. Without the reset the second round could pass on
        // values left in memory instead of values read from the file.
        ListSettings = ListSettingsData{};
        ResetCharacterSettings();
        // The stored text already has the order in which the window writes, so an unchanged round
        // trip gives the same bytes.
        EXPECT_EQ(ReadBytes(SettingsFile), kDistinctSettings);
    }
}

TEST_F(MainWindowTest, EachCheckBoxIsStoredUnderItsOwnKey) {
    // One box away from its default at a time, so that two swapped keys show.
    struct Case { const char* box; const char* key; };
    const Case cases[] = {
        {"Kleinbuchstaben", "Kleinbuchstaben"}, {"Grossbuchstaben", "Grossbuchstaben"},
        {"Zahlen", "Zahlen"},                   {"Sonderzeichen", "Sonderzeichen"},
        {"Leerzeichen", "Leerzeichen"},         {"Umlaute", "Umlaute"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        // Empties the file so that each row starts from the defaults and not from the box flipped
        // in the row before.
        WriteBytes(SettingsFile, "");
        Open();
        const bool flipped = !Box(c.box)->isChecked();
        Box(c.box)->setChecked(flipped);
        form->close();
        form.reset();
        for (const auto& other : cases) {
            // Comparing the pointers is enough here, since both rows come from the same table and
            // each name appears there once. The other boxes have to keep their defaults: the two
            // letter classes and the digits ticked, the rest not.
            const bool expected = other.box == c.box ? flipped : std::string(other.box) == "Kleinbuchstaben" ||
                                                                     std::string(other.box) == "Grossbuchstaben" ||
                                                                     std::string(other.box) == "Zahlen";
            // The fallback of -1 matches neither 0 nor 1, so a key that was not written cannot
            // pass as an unticked box.
            EXPECT_EQ(settings::ReadInt(SettingsFile, "Einstellungen", other.key, -1), expected ? 1 : 0) << other.key;
        }
        // The second window shows that reading uses the same key as writing; two keys swapped on
        // one side only would fail here.
        Open();
        EXPECT_EQ(Box(c.box)->isChecked(), flipped);
        form.reset();
    }
}

TEST_F(MainWindowTest, EachControlFeedsExactlyItsOwnPartOfThePassword) {
    WriteCodeTable();
    // The expected password is built by the engine directly, so the table has to be in memory
    // before the first row.
    ASSERT_EQ(LoadCodeTable(), 0);
    Open();
    // From a window with no class ticked, 8 to 8 characters and an empty
    // pattern, each row changes one control.
    struct Case {
        const char* name;
        std::function<void(MainWindowTest&)> change;
        PasswordRequest expected;
    };
    // Unlike Pattern from Requests.h, this also fills in the flags and both lengths, so that the
    // request matches the window's starting state in every field.
    auto pattern = [](const std::string& text) {
        PasswordRequest r;
        r.optionsMode = false;
        r.flags = 0;
        r.minimum = 8;
        r.maximum = 8;
        r.pattern = text;
        return r;
    };
    // The returned function keeps a copy of the pointer, which is fine because the names are
    // string literals.
    auto tick = [](const char* box) { return [box](MainWindowTest& t) { t.Box(box)->setChecked(true); }; };
    const Case cases[] = {
        {"Kleinbuchstaben", tick("Kleinbuchstaben"), Options(kLowercase, 8, 8)},
        {"Zahlen", tick("Zahlen"), Options(kDigits, 8, 8)},
        {"Sonderzeichen", tick("Sonderzeichen"), Options(kSpecialChars, 8, 8)},
        {"Leerzeichen", tick("Leerzeichen"), Options(kSpace, 8, 8)},
        {"Umlaute", tick("Umlaute"), Options(kUmlauts, 8, 8)},
        {"Grossbuchstaben", tick("Grossbuchstaben"), Options(kUppercase, 8, 8)},
        {"Mindestens",
         [](MainWindowTest& t) {
             // The rows that change a length also tick a class, because the window refuses to
             // generate without one.
             t.Box("Zahlen")->setChecked(true);
             t.Child<QSpinBox>("UpDown1")->setValue(3);
         },
         Options(kDigits, 3, 8)},
        {"maximal",
         [](MainWindowTest& t) {
             t.Box("Zahlen")->setChecked(true);
             t.Child<QSpinBox>("UpDown2")->setValue(30);
         },
         Options(kDigits, 8, 30)},
        {"gemäß Muster with its pattern",
         [](MainWindowTest& t) {
             t.Child<QRadioButton>("Vorgabe")->click();
             t.Field("Vorgabetext")->setText("p\\32$02");
         },
         pattern("p\\32$02")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything a row may have changed is put back first, so the rows do not depend on their
        // order.
        Child<QRadioButton>("Optionen")->click();
        for (const char* name : kClassBoxes) Box(name)->setChecked(false);
        Child<QSpinBox>("UpDown1")->setValue(8);
        Child<QSpinBox>("UpDown2")->setValue(8);
        Field("Vorgabetext")->clear();
        c.change(*this);
        // Open has stopped the timers that step these values, so no tick can alter them between
        // the engine's build and the click.
        StirState::counter1 = 3;
        StirState::value1 = 977;
        StirState::counter2 = 501;
        StirState::value2 = 29;

        RandomSource::Seed(77);
        const std::string expected = BuildPassword(c.expected);
        // Building the expected password used up random numbers. Without seeding again the click
        // would go on from there and give another password.
        RandomSource::Seed(77);
        QTest::mouseClick(Button("Button2"), Qt::LeftButton);
        // The message text is only looked up when the check fails, so the index is not used on an
        // empty list.
        ASSERT_TRUE(platform.messages.empty()) << platform.messages[0].text;
        EXPECT_EQ(Field("Passwort")->text().toStdU32String(), FromProgramText(expected).toStdU32String());
    }
}

TEST_F(MainWindowTest, CreationSeedsFromTheSystemsEntropyAndFromTheClockOnlyWhenItFails) {
    // Of 0x123456789 the low 32 bits are 0x23456789, which is the seed expected in the second half
    // of the test.
    platform.seconds = 0x1'2345'6789;  // only the low 32 bits seed
    platform.entropy = 0xC0FF'EE42u;
    form = std::make_unique<TForm1>();
    EXPECT_EQ(platform.entropyReads, 1);
    // The whole entropy value becomes the state, and the clock plays no part as long as entropy is
    // there.
    EXPECT_EQ(RandomSource::state, 0xC0FF'EE42u);
    EXPECT_TRUE(platform.messages.empty());
    form.reset();

    // An entropy without a value stands for a system source that failed. The next window then has
    // to seed from the clock and warn the user.
    platform.entropy.reset();
    form = std::make_unique<TForm1>();
    EXPECT_EQ(RandomSource::state, 0x2345'6789u);
    ASSERT_EQ(platform.messages.size(), 1u);  // said once
    EXPECT_EQ(platform.messages[0].text, RandomSource::kClockSeedWarning);
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Warning);
}

TEST_F(MainWindowTest, CreationStartsBothStirTimers) {
    // Does not go through Open, which would stop the timers this test wants to see running.
    form = std::make_unique<TForm1>();
    QTimer* timer1 = form->findChild<QTimer*>("Timer1");
    QTimer* timer2 = form->findChild<QTimer*>("Timer2");
    ASSERT_NE(timer1, nullptr);
    ASSERT_NE(timer2, nullptr);
    EXPECT_TRUE(timer1->isActive());
    EXPECT_TRUE(timer2->isActive());
    EXPECT_EQ(timer1->interval(), 100);
    EXPECT_EQ(timer2->interval(), 250);
    // Stopped before the counting starts, so that the counters below show the invoked timeouts and
    // no real ticks.
    timer1->stop();
    timer2->stop();

    // Each timer steps its own half of the stir state.
    QMetaObject::invokeMethod(timer1, "timeout");
    // Only the half that belongs to Timer1 has moved; a timer wired to the other half, or to both,
    // would show in one of these two lines.
    EXPECT_EQ(StirState::counter1, 1);
    EXPECT_EQ(StirState::counter2, 0);
    QMetaObject::invokeMethod(timer2, "timeout");
    QMetaObject::invokeMethod(timer2, "timeout");
    EXPECT_EQ(StirState::counter1, 1);
    EXPECT_EQ(StirState::counter2, 2);
}

TEST_F(MainWindowTest, LengthSpinnersHoldOneToNinetyNine) {
    struct Case { const char* stored; int shown; };
    // The ends of the range and the first value beyond each: 100 falls back to 99 and 0 rises to
    // 1, while 99 and 1 stay.
    const Case cases[] = {{"99", 99}, {"100", 99}, {"1", 1}, {"0", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteBytes(SettingsFile, std::string("[Einstellungen]\r\nMin=") + c.stored + "\r\nMax=" + c.stored + "\r\n");
        Open();
        EXPECT_EQ(Child<QSpinBox>("UpDown1")->value(), c.shown);
        EXPECT_EQ(Child<QSpinBox>("UpDown2")->value(), c.shown);
        // The window goes before the next row writes its file, so each row starts with a fresh
        // read.
        form.reset();
    }
}

TEST_F(MainWindowTest, APatternTheProgramCannotReadSurvivesThePlainCloseAndYieldsToTheUsers) {
    // UTF-8 with its mark, as a user's editor writes it; "→" has no Windows-1252 byte.
    const std::string stored = "Muster=\\01\xE2\x86\x92\\02\r\n";
    WriteBytes(SettingsFile, "\xEF\xBB\xBF[Einstellungen]\r\n" + stored);
    Open();
    EXPECT_EQ(Field("Vorgabetext")->text(), "");
    // The field still holds the empty text it was given at the start, so the close sees no change
    // and leaves the stored line alone.
    form->close();
    EXPECT_NE(ReadBytes(SettingsFile).find(stored), std::string::npos);

    // The window is opened a second time because the comparison is with what this window read. The
    // typed pattern differs from that empty text and therefore replaces the line.
    Open();
    Field("Vorgabetext")->setText("\\01\\02");
    form->close();
    EXPECT_NE(ReadBytes(SettingsFile).find("Muster=\\01\\02\r\n"), std::string::npos);
}

TEST_F(MainWindowTest, CloseThatCannotWriteTheSettingsSaysWhy) {
    WriteBytes(SettingsFile, "[Einstellungen]\r\nZahlen=1\r\n");
    // The file stays readable, so the window starts with the stored value and only the write at
    // the close fails.
    chmod(SettingsFile.c_str(), 0444);
    Open();
    // Makes the setting differ from the file, so that the final check would notice a write that
    // went through.
    Box("Zahlen")->setChecked(false);
    form->close();
    // One message for the whole close, even though the settings consist of many keys.
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Die Einstellungen konnten nicht in der Datei „" + SettingsFile +
                                             "“ gespeichert werden: Zugriff verweigert.");
    EXPECT_EQ(platform.messages[0].caption, "Fehler");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(ReadBytes(SettingsFile), "[Einstellungen]\r\nZahlen=1\r\n");
}

TEST_F(MainWindowTest, ModeRuleEnablesOneSideAndKeepsValues) {
    Open();
    // The colour of the window's surface is taken from the palette, not written out, because the
    // disabled fields are expected to show this same colour.
    const QColor face = form->palette().color(QPalette::Button);
    Child<QRadioButton>("Vorgabe")->click();
    for (const char* name : kClassBoxes) {
        EXPECT_FALSE(Box(name)->isEnabled()) << name;
        // Disabling must not change a tick: the three classes that are on by default stay ticked
        // and the others stay clear.
        EXPECT_TRUE(Box(name)->isChecked() == (std::string(name) == "Kleinbuchstaben" ||
                                               std::string(name) == "Grossbuchstaben" ||
                                               std::string(name) == "Zahlen"))
            << name;
    }
    for (const char* name : {"Label2", "Label3", "Label4"}) EXPECT_FALSE(Child<QWidget>(name)->isEnabled()) << name;
    EXPECT_FALSE(Child<QSpinBox>("UpDown1")->isEnabled());
    EXPECT_EQ(Child<QSpinBox>("UpDown1")->palette().color(QPalette::Base), face);
    EXPECT_TRUE(Field("Vorgabetext")->isEnabled());
    EXPECT_EQ(Field("Vorgabetext")->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_TRUE(Button("bt_Vorlagen")->isEnabled());
    // The link beside the special characters stays usable in pattern mode, although the box it
    // belongs to is disabled.
    EXPECT_TRUE(Child<QWidget>("StaticText1")->isEnabled());

    // Going back has to undo both parts of the switch, the enabled state and the background
    // colours.
    Child<QRadioButton>("Optionen")->click();
    EXPECT_TRUE(Box("Umlaute")->isEnabled());
    EXPECT_EQ(Child<QSpinBox>("UpDown2")->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_FALSE(Field("Vorgabetext")->isEnabled());
    EXPECT_EQ(Field("Vorgabetext")->palette().color(QPalette::Base), face);
    EXPECT_FALSE(Button("bt_Vorlagen")->isEnabled());
}

TEST_F(MainWindowTest, LengthFieldKeyFilter) {
    Open();
    QLineEdit* edit1 = Field("Edit1");
    struct KeyCase { const char* name; QString text; bool selectAll; QChar typed; bool accepted; };
    // A field takes two characters, so a third digit is refused unless it replaces a selection:
    // "12" fully selected plus 3 gives "3". The full stop passes even beside two digits, and
    // backspace passes because it removes text and adds none.
    const KeyCase cases[] = {
        {"third digit refused", "12", false, '3', false},
        {"digit over a selection", "12", true, '3', true},
        {"second digit", "7", false, '5', true},
        {"full stop", "12", false, '.', true},
        {"backspace", "12", false, '\b', true},
        {"letter", "1", false, 'a', false},
        {"minus sign", "1", false, '-', false},
        {"blank", "1", false, ' ', false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        edit1->setText(c.text);
        // The selection decides whether a digit adds to the text or replaces part of it, so it is
        // set explicitly for each row.
        if (c.selectAll) edit1->selectAll(); else edit1->deselect();
        // The question goes to the spinner, while the text and the selection it looks at belong to
        // the line edit Edit1.
        EXPECT_EQ(Child<UpDownEdit>("UpDown1")->AcceptsTyped(c.typed), c.accepted);
    }
    // Typed for real: the refused third digit leaves the value alone.
    QSpinBox* upDown1 = Child<QSpinBox>("UpDown1");
    upDown1->setValue(12);
    edit1->deselect();
    // The caret goes behind the second digit, where an accepted 3 would make the text "123".
    edit1->setCursorPosition(2);
    QTest::keyClick(upDown1, Qt::Key_3);
    EXPECT_EQ(upDown1->value(), 12);
    upDown1->setValue(7);
    edit1->deselect();
    // With the caret behind the 7 the typed 5 gives 75; in front of it the result would be 57.
    edit1->setCursorPosition(1);
    QTest::keyClick(upDown1, Qt::Key_5);
    EXPECT_EQ(upDown1->value(), 75);
    // The letter leaves the text alone even though it goes through the same real key path as the
    // digit.
    QTest::keyClick(upDown1, Qt::Key_A);
    EXPECT_EQ(edit1->text(), "75");
}

TEST_F(MainWindowTest, EditMenuFollowsTheField) {
    Open();
    QLineEdit* password = Field("Passwort");
    // Called directly, because it only works out which entries apply to the given field; no menu
    // has to be opened.
    form->PopupMenu2Popup(password);
    EXPECT_FALSE(Action("Allesmarkieren1")->isEnabled());
    EXPECT_FALSE(Action("Ausschneiden1")->isEnabled());
    EXPECT_FALSE(Action("Kopieren1")->isEnabled());
    EXPECT_FALSE(Action("Lschen1")->isEnabled());
    // Pasting is off because SetUp cleared the clipboard; with text in it the second half expects
    // the entry to be on.
    EXPECT_FALSE(Action("Einfgen1")->isEnabled());
    EXPECT_FALSE(Action("Rckgngig1")->isEnabled());

    QGuiApplication::clipboard()->setText("aus der Ablage");
    password->setText("geheim");
    // Selects "geh", so deleting leaves "eim".
    password->setSelection(0, 3);
    form->PopupMenu2Popup(password);
    EXPECT_TRUE(Action("Einfgen1")->isEnabled());
    EXPECT_TRUE(Action("Allesmarkieren1")->isEnabled());
    EXPECT_TRUE(Action("Kopieren1")->isEnabled());

    Action("Lschen1")->trigger();
    EXPECT_EQ(password->text(), "eim");
    // Deleting is not cutting: the clipboard keeps the text it held before.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "aus der Ablage");
    Action("Allesmarkieren1")->trigger();
    Action("Kopieren1")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "eim");

    // In a read-only field the entries that would change the text are hidden, not just disabled,
    // so the menu has to be prepared again after the switch.
    password->setReadOnly(true);
    form->PopupMenu2Popup(password);
    for (const char* hidden : {"Rckgngig1", "N2", "Ausschneiden1", "Lschen1", "Einfgen1"}) {
        EXPECT_FALSE(Action(hidden)->isVisible()) << hidden;
    }
    EXPECT_TRUE(Action("Kopieren1")->isVisible());
    EXPECT_TRUE(Action("Allesmarkieren1")->isVisible());
    EXPECT_TRUE(Action("N3")->isVisible());
}

TEST_F(MainWindowTest, ThePasswordReachesTheClipboardMarkedAsASecret) {
    Open();
    QLineEdit* password = Field("Passwort");
    // The menu entries and the shortcuts are tried separately, since a shortcut could reach the
    // line edit's own copy and leave out the mark. The last way has to be a cut, because the check
    // behind the loop looks at what it left.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Kopieren in the menu", [&] { form->PopupMenu2Popup(password); Action("Kopieren1")->trigger(); }},
        {"Ctrl+C", [&] { QTest::keySequence(password, QKeySequence::Copy); }},
        {"Ausschneiden in the menu", [&] { form->PopupMenu2Popup(password); Action("Ausschneiden1")->trigger(); }},
        {"Ctrl+X", [&] { QTest::keySequence(password, QKeySequence::Cut); }},
    };
    for (const auto& [name, copy] : ways) {
        SCOPED_TRACE(name);
        // Cleared in each round, so that text from the way before cannot satisfy the checks.
        QGuiApplication::clipboard()->clear();
        password->setText("geheim");
        password->setFocus();
        // Only "gehe" is selected, which shows that the selection is copied and not the whole
        // password.
        password->setSelection(0, 4);
        copy();
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->text(), "gehe");
        // This is the format by which password managers tell KDE's clipboard history that a text
        // is secret. The plain text stands beside it, so pasting works as usual.
        EXPECT_EQ(data->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
    }
    EXPECT_EQ(password->text(), "im");  // the last way cut

    // The pattern is no secret: copied plainly.
    QLineEdit* pattern = Field("Vorgabetext");
    // The pattern field is disabled in the other mode and could then take neither the focus nor
    // the shortcut.
    Child<QRadioButton>("Vorgabe")->click();
    pattern->setText("\\01\\02");
    pattern->setFocus();
    pattern->selectAll();
    QTest::keySequence(pattern, QKeySequence::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "\\01\\02");
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("x-kde-passwordManagerHint")));
}

TEST_F(MainWindowTest, AltWithALetterThatIsNoMnemonicTypesNothing) {
    Open();
    form->show();
    // Enables the pattern field, so that both fields can take the focus and real typing.
    Child<QRadioButton>("Vorgabe")->click();
    for (const char* name : {"Passwort", "Vorgabetext"}) {
        SCOPED_TRACE(name);
        QLineEdit* field = Field(name);
        field->setText("abc");
        field->setFocus();
        field->setCursorPosition(3);
        // The caret stands at the end, so a letter that got through would appear behind "abc".
        for (Qt::Key letter : {Qt::Key_D, Qt::Key_X, Qt::Key_Y, Qt::Key_Q}) QTest::keyClick(field, letter, Qt::AltModifier);
        EXPECT_EQ(field->text(), "abc");
        QTest::keyClick(field, Qt::Key_D);  // without Alt it types
        EXPECT_EQ(field->text(), "abcd");
        // AltGr comes with Ctrl and types what the layout puts there.
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_Q, QStringLiteral("@"), Qt::ControlModifier | Qt::AltModifier);
        // Ctrl and Alt together must not be held back like Alt alone, or characters such as this
        // one could not be typed on layouts that put them on AltGr.
        EXPECT_EQ(field->text(), "abcd@");
    }
}

TEST_F(MainWindowTest, RefusesGenerationWithoutAnyClass) {
    Open();
    for (const char* name : kClassBoxes) Box(name)->setChecked(false);
    // An old password as a marker: the refusal must neither clear nor replace it.
    Field("Passwort")->setText("alt");
    QTest::mouseClick(Button("Button2"), Qt::LeftButton);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Sie müssen mindestens einen Zeichen-Typ angeben!");
    EXPECT_EQ(platform.messages[0].caption, "Fehler");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(Field("Passwort")->text(), "alt");
}

TEST_F(MainWindowTest, RefusesAnEmptyPattern) {
    Open();
    // Nothing was stored, so the pattern is still empty when the mode changes.
    Child<QRadioButton>("Vorgabe")->click();
    Field("Passwort")->setText("alt");
    QTest::mouseClick(Button("Button2"), Qt::LeftButton);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Sie haben noch kein Passwort-Muster angegeben!");
    EXPECT_EQ(platform.messages[0].caption, "Fehler");
    // The field keeps its old text, as it does when no class is ticked.
    EXPECT_EQ(Field("Passwort")->text(), "alt");
}

TEST_F(MainWindowTest, GeneratesTheEnginesPasswordForTheControls) {
    WriteCodeTable();
    ASSERT_EQ(LoadCodeTable(), 0);
    Open();
    struct Case { const char* name; bool pattern; int flags; int min; int max; std::string text; };
    // In the second row the minimum of 12 lies above the maximum of 4. The window is expected to
    // pass both on as they stand, so that the engine alone deals with the order. The pattern row
    // begins with the byte C4, an umlaut outside ASCII.
    const Case cases[] = {
        {"options", false, kLowercase | kUmlauts | kSpace, 8, 12, ""},
        {"swapped lengths", false, kAllClasses, 12, 4, ""},
        {"pattern with umlaut text", true, 0, 6, 16, "\xC4-\\01$02\\16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        (c.pattern ? Child<QRadioButton>("Vorgabe") : Child<QRadioButton>("Optionen"))->click();
        for (int bit = 0; bit < 6; ++bit) Box(kClassBoxes[bit])->setChecked(false);
        // The boxes are set by name and flag rather than by position, so the order of kClassBoxes
        // does not have to match the order of the bits.
        Box("Kleinbuchstaben")->setChecked(c.flags & kLowercase);
        Box("Zahlen")->setChecked(c.flags & kDigits);
        Box("Sonderzeichen")->setChecked(c.flags & kSpecialChars);
        Box("Leerzeichen")->setChecked(c.flags & kSpace);
        Box("Umlaute")->setChecked(c.flags & kUmlauts);
        Box("Grossbuchstaben")->setChecked(c.flags & kUppercase);
        Child<QSpinBox>("UpDown1")->setValue(c.min);
        Child<QSpinBox>("UpDown2")->setValue(c.max);
        // Latin-1 gives each byte the character with the same number, so C4 becomes the capital
        // umlaut the user would type.
        Field("Vorgabetext")->setText(QString::fromLatin1(c.text.data(), static_cast<int>(c.text.size())));
        StirState::counter1 = 12;
        StirState::value1 = 345;
        StirState::counter2 = 67;
        StirState::value2 = 89;

        // The same seed goes before the engine's call and before the click, so both draw the same
        // numbers; equal text then means that the window passed on equal values.
        RandomSource::Seed(2026);
        const std::string expected = c.pattern ? BuildFromPattern(c.text) : BuildFromOptions(c.flags, c.min, c.max);
        RandomSource::Seed(2026);
        QTest::mouseClick(Button("Button2"), Qt::LeftButton);
        EXPECT_EQ(Field("Passwort")->text().toStdU32String(),
                  QString::fromLatin1(expected.data(), static_cast<int>(expected.size())).toStdU32String());
    }
    // Looked at once behind the loop, as no row may cause a message.
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(MainWindowTest, EnterGeneratesAndEscapeCloses) {
    WriteCodeTable();
    ASSERT_EQ(LoadCodeTable(), 0);
    Open();
    form->show();
    // Enter in a field is not meant for that field but generates, and the window stays open.
    QTest::keyClick(Field("Vorgabetext"), Qt::Key_Return);
    EXPECT_FALSE(Field("Passwort")->text().isEmpty());
    EXPECT_TRUE(form->isVisible());
    // Sent to a check box, which shows that Escape closes the window wherever the focus is and not
    // only from the window itself.
    QTest::keyClick(Box("Zahlen"), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    // No settings file existed at the start, so finding one proves that closing by Escape also
    // saves.
    EXPECT_TRUE(fileio::Exists(SettingsFile));
}

TEST_F(MainWindowTest, FirstStartWithoutCodeTableOpensTheGeneratorOnce) {
    Open();
    int dialogs = 0;
    // Has to be set up before the activation, since the dialog blocks inside that call until this
    // function closes it.
    WhenModal([&dialogs](QWidget* modal) {
        ++dialogs;
        EXPECT_NE(qobject_cast<TCodetabelle*>(modal), nullptr);
        modal->close();
    });
    // Called directly instead of showing the window, so the test decides when the first activation
    // takes place. No code table was written, which is what opens the generator.
    form->FormActivate();
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              "Auf die Codetabellen-Datei konnte nicht zugegriffen werden. Bitte erstellen Sie eine neue "
              "Codetabelle (über den Button \"Neue Codetabelle erzeugen\")!");
    EXPECT_EQ(platform.messages[0].caption, "Fehler");
    // The dialog was closed without making a table, so whatever needs one stays disabled.
    EXPECT_FALSE(Button("Button2")->isEnabled());
    EXPECT_FALSE(Button("Button7")->isEnabled());
    form->FormActivate();  // a later activation does nothing
    EXPECT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(dialogs, 1);
}

TEST_F(MainWindowTest, HundredKeyPressesMakeATableAndEnableGeneration) {
    Open();
    // Closes the generator that the first activation opens, so that the test begins in the state
    // without a table.
    WhenModal([](QWidget* modal) { modal->close(); });
    form->FormActivate();
    ASSERT_FALSE(Button("Button2")->isEnabled());

    // Drops the message of the first start, so that the count below covers only the new table.
    platform.messages.clear();
    WhenModal([](QWidget* modal) {
        // The dialog is expected to close by itself once it has enough presses; the check for
        // visibility keeps keys from going to a closed window.
        for (int i = 0; i < 100 && modal->isVisible(); ++i) QTest::keyClick(modal, Qt::Key_A);
    });
    QTest::mouseClick(Button("Button1"), Qt::LeftButton);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Ihre neue Codetabelle wurde erzeugt.");
    EXPECT_EQ(ReadBytes(CodeTableFile).size(), kCodeTableFileSize);
    EXPECT_TRUE(Button("Button2")->isEnabled());
    EXPECT_TRUE(Button("Button7")->isEnabled());
    // The test never calls LoadCodeTable, so a filled entry shows that the new table went into
    // memory as well as into the file.
    EXPECT_NE(CodeTable[0], 0);  // the new table is in use at once
}

TEST_F(MainWindowTest, NinetyNineKeyPressesWriteNothing) {
    WriteCodeTable();
    // The old bytes are kept for comparison, since the size alone would not show that a table had
    // been replaced.
    const std::string before = ReadBytes(CodeTableFile);
    Open();
    WhenModal([](QWidget* modal) {
        // One press short of the hundred that complete a table; the close then has to drop what
        // was gathered so far.
        for (int i = 0; i < 99; ++i) QTest::keyClick(modal, Qt::Key_B);
        modal->close();
    });
    QTest::mouseClick(Button("Button1"), Qt::LeftButton);
    EXPECT_EQ(ReadBytes(CodeTableFile), before);
    EXPECT_TRUE(platform.messages.empty());
    // The old table is still valid, so generation stays possible after the abandoned attempt.
    EXPECT_TRUE(Button("Button2")->isEnabled());
}

TEST_F(MainWindowTest, HelpAndCloseCommands) {
    Open();
    QTest::mouseClick(Button("Button3"), Qt::LeftButton);
    Action("Hilfe3")->trigger();
    QTest::keyClick(form.get(), Qt::Key_F1);
    // The button, the menu entry and F1 each ask for the same topic and each just once.
    EXPECT_EQ(platform.helpTopics, (std::vector<int>{6, 6, 6}));
    // Without this the last check would prove nothing, since a window that was never shown is not
    // visible either.
    form->show();
    Action("Beenden1")->trigger();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainWindowTest, RefusesCharactersOutsideWindows1252) {
    Open();
    Child<QRadioButton>("Vorgabe")->click();
    QLineEdit* pattern = Field("Vorgabetext");
    pattern->setText("ab");
    pattern->setFocus();
    // keyClicks cannot type characters outside Latin-1; send the event itself.
    QTest::sendKeyEvent(QTest::Click, pattern, Qt::Key_unknown, QString::fromUtf8("ł"), Qt::NoModifier);
    // The character is refused when it is typed, so the text before it stays as it was.
    EXPECT_EQ(pattern->text(), "ab");
    ASSERT_EQ(platform.messages.size(), 1u);
    // The message names the refused character itself. The rest of the wording is left open here.
    EXPECT_NE(platform.messages[0].text.find("ł"), std::string::npos);
}

TEST_F(MainWindowTest, PatternFieldTakes1499CharactersAndRefusesALongerPasteWhole) {
    Open();
    QLineEdit* pattern = Field("Vorgabetext");
    // Three characters of the code and 1496 letters make 1499, exactly the limit.
    const QString full = QString("\\01") + QString(1496, QChar('a'));
    // insert acts like a paste and passes the field's checks.
    pattern->insert(full);
    ASSERT_EQ(pattern->text().size(), 1499);
    EXPECT_TRUE(platform.messages.empty());
    pattern->clear();
    pattern->insert(full + "bc");
    // 1501 characters are refused as a whole. Cutting the paste to 1499 would quietly give the
    // user another pattern.
    EXPECT_EQ(pattern->text(), "");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              "Dieses Feld nimmt höchstens 1499 Zeichen auf; der Text hätte 1501 Zeichen. Er wurde nicht übernommen.");

    // The whole pattern survives a restart.
    pattern->setText(full);
    form->close();
    Open();
    // The limit of the field and the length at which the settings reader cuts have to agree; a
    // lower one in the reader would lose the end of the pattern here.
    EXPECT_EQ(Field("Vorgabetext")->text(), full);
}

TEST_F(MainWindowTest, EnterPressesTheFocusedButtonElseGenerates) {
    WriteCodeTable();
    ASSERT_EQ(LoadCodeTable(), 0);
    Open();
    form->show();
    struct Case { const char* button; const char* dialog; std::function<void(MainWindowTest&)> check; };
    // Declared before the table, because two of its functions refer to it.
    std::string opened;
    // Button4 has to stay the last row, since it closes the window the other rows need. A null
    // dialog marks a button that opens none.
    const Case cases[] = {
        {"Button1", "TCodetabelle", [&opened](MainWindowTest&) { EXPECT_EQ(opened, "TCodetabelle"); }},
        {"Button3", nullptr, [](MainWindowTest& t) { EXPECT_EQ(t.platform.helpTopics, std::vector<int>{6}); }},
        {"Button5", "TAbout", [&opened](MainWindowTest&) { EXPECT_EQ(opened, "TAbout"); }},
        {"Button4", nullptr, [](MainWindowTest& t) { EXPECT_FALSE(t.form->isVisible()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // A marker for the wrong outcome: if Enter reached the generate button as well, this text
        // would be replaced.
        Field("Passwort")->setText("alt");
        opened.clear();
        if (c.dialog != nullptr) {
            // Set up only for rows that open a dialog, so that none is left waiting for a later
            // one.
            WhenModal([&opened](QWidget* modal) {
                opened = modal->metaObject()->className();
                modal->close();
            });
        }
        Button(c.button)->setFocus();
        QTest::keyClick(Button(c.button), Qt::Key_Return);
        EXPECT_EQ(Field("Passwort")->text(), "alt");
        // Runs after the key event has returned, when a dialog has already opened and been closed,
        // so its class name is known.
        c.check(*this);
    }
}

TEST_F(MainWindowTest, EditingKeysAreNoTypedCharactersInTheLengthFields) {
    Open();
    QSpinBox* upDown1 = Child<QSpinBox>("UpDown1");
    QLineEdit* edit1 = Field("Edit1");
    struct Case { const char* name; Qt::Key key; QString text; QString expected; };
    // Each row starts from "12" with the caret at the front. Delete takes the 1 and leaves "2",
    // Backspace has nothing before it, and Up adds one to give 13. Delete and Backspace bring a
    // text with them, which the filter for typed characters must not mistake for input.
    const Case cases[] = {
        // X11 sends Delete with the text 0x7F.
        {"Delete", Qt::Key_Delete, QString(QChar(0x7F)), "2"},
        {"Backspace at the start", Qt::Key_Backspace, QString(QChar('\b')), "12"},
        {"Up steps the spinner", Qt::Key_Up, QString(), "13"},
        {"End moves the caret", Qt::Key_End, QString(), "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        upDown1->setValue(12);
        edit1->deselect();
        edit1->setCursorPosition(0);
        // The text is passed along explicitly, because it is the very thing that could be taken
        // for a typed character.
        QTest::sendKeyEvent(QTest::Click, upDown1, c.key, c.text, Qt::NoModifier);
        EXPECT_EQ(edit1->text(), c.expected);
    }
}

TEST_F(MainWindowTest, FullStopStandsInTheLengthFieldAndTheValueIsReadWithoutIt) {
    Open();
    QSpinBox* upDown1 = Child<QSpinBox>("UpDown1");
    QLineEdit* edit1 = Field("Edit1");
    upDown1->setValue(7);
    edit1->deselect();
    edit1->setCursorPosition(1);
    QTest::keyClick(upDown1, Qt::Key_Period);
    EXPECT_EQ(edit1->text(), "7.");
    // Makes the spinner read its text now, as it otherwise may do only when editing ends.
    upDown1->interpretText();
    EXPECT_EQ(upDown1->value(), 7);
    edit1->setText("1.5");
    upDown1->interpretText();
    // The full stop is dropped and not read as a decimal point: "1.5" becomes 15, neither 1 nor 2.
    EXPECT_EQ(upDown1->value(), 15);
}

TEST_F(MainWindowTest, TheLinkIsNavyAndUnderlinedInTheWindowsFont) {
    Open();
    const QWidget* link = Child<QWidget>("StaticText1");
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_TRUE(link->font().underline());
    // Family and size are compared with the window's, so the link has to follow the font in use
    // instead of bringing its own.
    EXPECT_EQ(link->font().family(), form->font().family());
    EXPECT_EQ(link->font().pointSize(), form->font().pointSize());
    EXPECT_FALSE(link->font().bold());
}

TEST_F(MainWindowTest, LinkOpensOnlyOnAClickReleasedOverIt) {
    WriteCodeTable();
    Open();
    form->show();
    QWidget* link = Child<QWidget>("StaticText1");
    int dialogs = 0;
    QTimer closer;
    closer.setInterval(10);
    // A dialog blocks the click that opens it, but its own event loop keeps this timer running,
    // which then closes it. The count grows with each dialog and so tells how many the link
    // opened.
    QObject::connect(&closer, &QTimer::timeout, [&dialogs] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++dialogs;
            modal->close();
        }
    });
    closer.start();
    QTest::mousePress(link, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(-40, 30));  // dragged off the link
    // Can be checked at once: a dialog would have held up the release until the timer had counted
    // and closed it.
    EXPECT_EQ(dialogs, 0);
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(dialogs, 1);
    // In a quick double click the second press arrives as this event and not as a press, so a link
    // that heeds only presses would miss it. Here it comes without a release and still has to open
    // the dialog.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(5, 5), link->mapToGlobal(QPointF(5, 5)),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(link, &doubleClick);
    EXPECT_EQ(dialogs, 2);
}

TEST_F(MainWindowTest, QtsOwnTextsAreGerman) {
    Open();
    // The names of the keys come from Qt's translation, which the main of the tests loads before
    // any window exists.
    EXPECT_EQ(Action("Rckgngig1")->shortcut().toString(QKeySequence::NativeText), "Strg+Z");
    EXPECT_EQ(Action("Lschen1")->shortcut().toString(QKeySequence::NativeText), "Strg+Entf");
}

TEST_F(MainWindowTest, EditorHandsThePatternBackOnlyOnOkWithAPattern) {
    WriteCodeTable();
    // The template is there to show that going through the editor does not disturb what is stored
    // in this section.
    WriteBytes(SettingsFile, "[Vorlagen]\r\nName1=Bank\r\nMuster1=\\02\\02\r\n");
    Open();
    Child<QRadioButton>("Vorgabe")->click();
    struct Case { const char* name; const char* typed; const char* button; const char* expected; };
    const Case cases[] = {
        {"OK with a pattern replaces it", "\\01AAA$02", "Button2", "\\01AAA$02"},
        {"OK with an empty field keeps it", "", "Button2", "abc"},
        {"Abbrechen keeps whatever was edited", "xyz", "Button3", "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from the same pattern, as the first one replaces it.
        Field("Vorgabetext")->setText("abc");
        std::string seenInEditor;
        // Capturing by reference works because the function runs inside the click below, while the
        // row and the string still exist.
        WhenModal([&c, &seenInEditor](QWidget* editor) {
            QLineEdit* field = editor->findChild<QLineEdit*>("Edit1");
            seenInEditor = field->text().toStdString();
            field->setText(QString::fromLatin1(c.typed));
            QTest::mouseClick(editor->findChild<QPushButton*>(c.button), Qt::LeftButton);
        });
        QTest::mouseClick(Button("bt_Vorlagen"), Qt::LeftButton);
        EXPECT_EQ(seenInEditor, "abc");  // the editor starts with the window's pattern
        // Only OK with some text changes the field. An empty field counts as no pattern, so OK
        // then keeps "abc", just as Abbrechen does.
        EXPECT_EQ(Field("Vorgabetext")->text(), QString::fromLatin1(c.expected));
        EXPECT_TRUE(Child<QRadioButton>("Vorgabe")->isChecked());  // the mode stays
    }
    // The templates survive the editor, whichever way it was left.
    EXPECT_EQ(settings::ReadText(SettingsFile, "Vorlagen", "Muster1", "", 100), "\\02\\02");
}

TEST_F(MainWindowTest, EndingTheProgramAtTheVersionWarningAppliesAndWritesNothingElse) {
    // The major number sits in the upper 16 bits and the minor in the lower, so this is version
    // 4.70.
    platform.widgetLibraryVersion = (4u << 16) | 70u;
    WriteBytes(SettingsFile, "[Einstellungen]\r\nWin_X=300\r\nZahlen=0\r\n");
    // The warning appears while the window is being created, so the answer has to be ready before
    // Open.
    WhenModal([](QWidget* warning) {
        warning->findChild<QCheckBox*>()->setChecked(true);
        QTest::mouseClick(warning->findChild<QPushButton*>("Button2"), Qt::LeftButton);
    });
    // Open looks up both timers without a check, so creation has to provide them even when the
    // user ends the program at the warning.
    Open();
    EXPECT_TRUE(form->CreationEnded());
    // The file asks for 300 and for no digits; the designed position and the ticked box show that
    // creation stopped before using either.
    EXPECT_EQ(form->pos(), QPoint(214, 164));   // no setting applied
    EXPECT_TRUE(Box("Zahlen")->isChecked());
    // Only the warning's own key was written.
    EXPECT_EQ(ReadBytes(SettingsFile), "[Einstellungen]\r\nWin_X=300\r\nZahlen=0\r\nDontShow=1\r\n");
}

TEST_F(MainWindowTest, GoingOnFromTheVersionWarningStartsAsUsual) {
    // Version 4.71, which still brings up the warning.
    platform.widgetLibraryVersion = (4u << 16) | 71u;
    WriteBytes(SettingsFile, "[Einstellungen]\r\nZahlen=0\r\n");
    TLoading splash;
    WhenModal([&splash](QWidget* warning) {
        EXPECT_FALSE(splash.StaysOnTop());  // the warning is not hidden behind the splash
        QTest::mouseClick(warning->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    });
    // Built directly, since Open has no way to pass the splash on.
    form = std::make_unique<TForm1>(&splash);
    EXPECT_FALSE(form->CreationEnded());
    EXPECT_FALSE(Box("Zahlen")->isChecked());
    // The splash was lowered for the warning and has to come back to the top afterwards.
    EXPECT_TRUE(splash.StaysOnTop());
    // The box was left alone, yet the key is written as 0; the fallback of -1 would show a key
    // that is missing.
    EXPECT_EQ(settings::ReadInt(SettingsFile, "Einstellungen", "DontShow", -1), 0);
}

TEST_F(MainWindowTest, SplashShowsTheStartUpStages) {
    TLoading splash;
    QStringList stages;
    // Connected before the window is made, because the stages are announced during its
    // construction and would be missed later.
    QObject::connect(&splash, &TLoading::StatusChanged, [&stages](const QString& s) { stages << s; });
    form = std::make_unique<TForm1>(&splash);
    // The whole list is compared, so a repeated stage, an extra one or another order fails too.
    EXPECT_EQ(stages, (QStringList{"Lade Anwendung...", "Suche PlugIns...", "Aktiviere PlugIn-Startfunktionen..."}));
    EXPECT_TRUE(splash.StaysOnTop());
}

TEST_F(MainWindowTest, EveryControlTheKeyboardReachesSaysWhatItIs) {
    Open();
    // Comparing with an empty list instead of checking for emptiness makes a failure print the
    // names that were found.
    EXPECT_EQ(UnnamedControls(form.get()), std::vector<std::string>{});
    struct Case { const char* control; const char* name; };
    // The spinners and the line edits inside them are separate objects, so both have to carry the
    // name; UpDown1 and Edit1 share one and UpDown2 and Edit2 the other.
    const Case cases[] = {
        {"Vorgabetext", "Muster"},
        {"StaticText1", "Sonderzeichen auswählen"},
        {"UpDown1", "Mindestlänge"},
        {"Edit1", "Mindestlänge"},
        {"UpDown2", "Höchstlänge"},
        {"Edit2", "Höchstlänge"},
        {"Passwort", "Erzeugtes Passwort:"},
    };
    for (const auto& c : cases) EXPECT_EQ(AccessibleNameOf(form.get(), c.control), c.name) << c.control;
}

TEST_F(MainWindowTest, TheSpecialCharacterLinkIsReachedByTabAndOpensWithSpaceOrEnter) {
    WriteCodeTable();
    Open();
    form->show();
    form->activateWindow();
    // Qt gives the keyboard focus only within the active window, so the checks on hasFocus would
    // fail without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QWidget* link = Child<QWidget>("StaticText1");
    QString opened;
    QTimer closer;
    closer.setInterval(10);
    // Runs in the event loop of the dialog that a key has opened, notes its class and closes it,
    // so that the key event can return.
    QObject::connect(&closer, &QTimer::timeout, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        }
    });
    closer.start();
    struct Key { const char* name; Qt::Key key; };
    const Key keys[] = {{"Space", Qt::Key_Space}, {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}};
    for (const auto& [name, key] : keys) {
        SCOPED_TRACE(name);
        // The dialog of the round before took the activation away, so the window needs it back
        // before the focus can be tested.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        Box("Sonderzeichen")->setFocus(Qt::TabFocusReason);
        // The link is reached by a real Tab from the box before it, not by setting the focus, so
        // its place in the tab order is part of the check.
        QTest::keyClick(Box("Sonderzeichen"), Qt::Key_Tab);
        ASSERT_TRUE(link->hasFocus());
        // Cleared so that the name left by the previous key cannot pass for this one.
        opened.clear();
        QTest::keyClick(link, key);
        EXPECT_EQ(opened, "TDlg_Sonderzeichen");
        // Return and Enter generate elsewhere in the window; on the link they must only open the
        // dialog, so the password stays empty.
        EXPECT_EQ(Field("Passwort")->text(), "");
    }
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // It sits between its check box and the next one.
    link->setFocus(Qt::TabFocusReason);
    QTest::keyClick(link, Qt::Key_Tab);
    EXPECT_TRUE(Box("Grossbuchstaben")->hasFocus());
    link->setFocus(Qt::TabFocusReason);
    QTest::keyClick(link, Qt::Key_Backtab);
    EXPECT_TRUE(Box("Sonderzeichen")->hasFocus());
    // Other keys do nothing there.
    opened.clear();
    link->setFocus(Qt::TabFocusReason);
    // A dialog would hold up this call until the timer had noted its name, so an empty name right
    // after it means that none was opened.
    QTest::keyClick(link, Qt::Key_A);
    EXPECT_EQ(opened, "");
}

}  // namespace
