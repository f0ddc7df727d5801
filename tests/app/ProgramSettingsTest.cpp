/*
 * Checks how the settings file becomes a MainWindowSettings and how that is written back, with
 * real files in a private directory. Most tests write the bytes of a small INI file, read it and
 * compare fields; the writing tests then compare the stored bytes or single keys. Text in the
 * files is Windows-1252 unless a UTF-8 mark stands at the start. Defaults are the common base: a
 * test that changes one key relies on the others falling back to them.
 */
#include "app/ProgramSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <utility>

#include "EngineStateGuard.h"
#include "FileBytes.h"
#include "TempDir.h"
#include "base/SettingsFile.h"

namespace {

// The order of the members matters: path is initialised through dir, so dir has to be declared
// before it. GoogleTest makes a new fixture object for every test, so each starts with an empty
// directory and no settings file until it writes one.
class ProgramSettingsTest : public ::testing::Test {
protected:
    EngineStateGuard engineState;
    TempDir dir;
    std::string path = dir.File("VELKORAN.INI");
};

TEST_F(ProgramSettingsTest, MissingOrEmptyFileGivesTheDefaults) {
    // The pass without a file has to come first: the second one creates the file, and nothing
    // removes it before the test ends.
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty file" : "no file");
        if (empty) WriteBytes(path, "");
        const MainWindowSettings s = ReadMainWindowSettings(path);
        EXPECT_EQ(s.winX, -1);
        EXPECT_EQ(s.winY, -1);
        EXPECT_EQ(FlagsOf(s), kLowercase | kDigits | kUppercase);
        EXPECT_TRUE(s.optionsMode);
        EXPECT_EQ(s.minimum, 6);
        EXPECT_EQ(s.maximum, 16);
        EXPECT_EQ(s.pattern, "");
        EXPECT_EQ(s.specialCharSet, kDefaultSpecialCharSet);
        EXPECT_EQ(s.lists.count, 1);
        EXPECT_EQ(s.lists.window, 1);
        EXPECT_EQ(s.lists.minDifferences, 0);
        EXPECT_FALSE(s.pluginsDisabled);
        EXPECT_TRUE(ReadShowSplash(path));
    }
}

// The comparison covers the whole file, so it fixes the key order, the CRLF line ends and also
// what is left out: Sonderzeichen_Auswahl, the two Immer keys and noDLL do not appear. The written
// order is not the read order; Grossbuchstaben stands before Kleinbuchstaben here.
TEST_F(ProgramSettingsTest, CloseOfAFreshStartWritesExactlyTheWindowKeys) {
    WriteBytes(path, "");
    WriteMainWindowSettings(path, ReadMainWindowSettings(path));
    EXPECT_EQ(ReadBytes(path),
              "[Einstellungen]\r\nWin_X=-1\r\nWin_Y=-1\r\nGrossbuchstaben=1\r\nKleinbuchstaben=1\r\n"
              "Zahlen=1\r\nSonderzeichen=0\r\nLeerzeichen=0\r\nUmlaute=0\r\nOption=1\r\nMin=6\r\n"
              "Max=16\r\nMuster=\r\n[Listen]\r\nAnzahl=1\r\nVergleich=1\r\nUnterschiede=0\r\n");
}

TEST_F(ProgramSettingsTest, AnyNonZeroBooleanCountsAndIsWrittenBackAsOne) {
    // A false in written marks a key that the window reads but does not write back, so its text in
    // the file has to stay as it was.
    struct Key { const char* name; bool (*get)(const MainWindowSettings&); bool written; };
    const Key keys[] = {
        {"Kleinbuchstaben", [](const MainWindowSettings& s) { return s.lowercase; }, true},
        {"Grossbuchstaben", [](const MainWindowSettings& s) { return s.uppercase; }, true},
        {"Zahlen", [](const MainWindowSettings& s) { return s.digits; }, true},
        {"Sonderzeichen", [](const MainWindowSettings& s) { return s.specialChars; }, true},
        {"Leerzeichen", [](const MainWindowSettings& s) { return s.space; }, true},
        {"Umlaute", [](const MainWindowSettings& s) { return s.umlauts; }, true},
        {"Option", [](const MainWindowSettings& s) { return s.optionsMode; }, true},
        {"Immer_kleine_Umlaute", [](const MainWindowSettings& s) { return s.umlautPolicy.alwaysLower; }, false},
        {"Immer_grosse_Umlaute", [](const MainWindowSettings& s) { return s.umlautPolicy.alwaysUpper; }, false},
    };
    struct Value { const char* text; bool reads; };
    const Value values[] = {{"2", true}, {"-1", true}, {"1", true}, {"0", false}, {"007", true}};
    for (const auto& key : keys) {
        for (const auto& value : values) {
            SCOPED_TRACE(std::string(key.name) + "=" + value.text);
            // The section behind the program's own stands for a plug-in's data, which has to come
            // through the write unchanged.
            WriteBytes(path, std::string("[Einstellungen]\r\n") + key.name + "=" + value.text +
                                 "\r\n[PlugIn]\r\nEigenes=x\r\n");
            const MainWindowSettings s = ReadMainWindowSettings(path);
            EXPECT_EQ(key.get(s), value.reads);
            ASSERT_EQ(WriteMainWindowSettings(path, s), 0);
            const std::string stored = settings::ReadText(path, "Einstellungen", key.name, "", 10);
            // With "007", Zahlen reads as true and is stored as "1", while Immer_kleine_Umlaute
            // also reads as true but keeps its text "007".
            EXPECT_EQ(stored, key.written ? (value.reads ? "1" : "0") : value.text);
            EXPECT_EQ(settings::ReadText(path, "PlugIn", "Eigenes", "", 10), "x");
        }
    }
}

// These two keys differ from the other booleans: just the value 1 turns them on, so 2 and -1 read
// as false. A missing StartWindow still shows the splash, as the test of the defaults expects.
TEST_F(ProgramSettingsTest, ExactValueOneRules) {
    struct Case { const char* value; bool splash; bool pluginsDisabled; };
    const Case cases[] = {{"0", false, false}, {"1", true, true}, {"2", false, false}, {"-1", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        WriteBytes(path, std::string("[Einstellungen]\r\nStartWindow=") + c.value + "\r\nnoDLL=" + c.value + "\r\n");
        EXPECT_EQ(ReadShowSplash(path), c.splash);
        EXPECT_EQ(ReadMainWindowSettings(path).pluginsDisabled, c.pluginsDisabled);
    }
}

TEST_F(ProgramSettingsTest, TextKeysAreCutToTheirCapacity) {
    // "Muster" holds what the pattern field holds: 1499 characters.
    WriteBytes(path, "[Einstellungen]\r\nMuster=" + std::string(1600, 'm') + "\r\nSonderzeichen_Auswahl=" +
                         std::string(300, '#') + "\r\n");
    // Values that are too long are cut, not refused: of 1600 characters the first 1499 stay, and
    // of 300 the first 259.
    const MainWindowSettings s = ReadMainWindowSettings(path);
    EXPECT_EQ(s.pattern, std::string(1499, 'm'));
    EXPECT_EQ(s.specialCharSet, std::string(259, '#'));
}

// An empty value counts like a missing one here, since an empty set would leave the special
// characters with nothing to choose from. The second restore shows that a stored set replaces the
// one already in the global SpecialCharSet.
TEST_F(ProgramSettingsTest, EmptySpecialCharacterKeyGivesTheDefaultSet) {
    WriteBytes(path, "[Einstellungen]\r\nSonderzeichen_Auswahl=\r\n");
    RestoreSpecialCharSet(path);
    EXPECT_EQ(SpecialCharSet, "!?-_,.:;|@\xA7$%&/()=*#+~{}[]\\");
    // The size counts bytes: the paragraph sign is the single byte A7 in Windows-1252, where UTF-8
    // would take two and give 28.
    EXPECT_EQ(SpecialCharSet.size(), 27u);
    WriteBytes(path, "[Einstellungen]\r\nSonderzeichen_Auswahl=abc\r\n");
    RestoreSpecialCharSet(path);
    EXPECT_EQ(SpecialCharSet, "abc");
}

// Lengths outside 1 to 99 go to the nearer end, so 0 and -8 become 1 and 150 becomes 99; a value
// inside stays.
TEST_F(ProgramSettingsTest, LengthsAreBroughtIntoRange) {
    EXPECT_EQ(ClampLength(0), 1);
    EXPECT_EQ(ClampLength(-8), 1);
    EXPECT_EQ(ClampLength(150), 99);
    EXPECT_EQ(ClampLength(42), 42);
}

TEST_F(ProgramSettingsTest, TheWindowReadsItsKeysInTheCreationsOrder) {
    const std::pair<std::string, std::string> expected[] = {
        {"Einstellungen", "Win_X"},           {"Einstellungen", "Win_Y"},
        {"Einstellungen", "Kleinbuchstaben"}, {"Einstellungen", "Grossbuchstaben"},
        {"Einstellungen", "Zahlen"},          {"Einstellungen", "Sonderzeichen"},
        {"Einstellungen", "Leerzeichen"},     {"Einstellungen", "Umlaute"},
        {"Einstellungen", "Option"},          {"Einstellungen", "Immer_kleine_Umlaute"},
        {"Einstellungen", "Immer_grosse_Umlaute"}, {"Einstellungen", "Min"},
        {"Einstellungen", "Max"},             {"Einstellungen", "Muster"},
        {"Einstellungen", "Sonderzeichen_Auswahl"}, {"Listen", "Anzahl"},
        {"Listen", "Unterschiede"},           {"Listen", "Vergleich"},
        {"Einstellungen", "noDLL"},
    };
    // This has to stop the test when it fails, because the loop below indexes expected with the
    // program's own count.
    ASSERT_EQ(kMainWindowKeyCount, std::size(expected));
    for (std::size_t i = 0; i < kMainWindowKeyCount; ++i) {
        // The expected side is a std::string, so the characters are compared and not two pointers.
        EXPECT_EQ(kMainWindowKeys[i].section, expected[i].first) << i;
        EXPECT_EQ(kMainWindowKeys[i].key, expected[i].second) << i;
    }
}

TEST_F(ProgramSettingsTest, EachKeyFillsItsOwnField) {
    // Every key away from its default alone: a key that fills another's field shows.
    struct Case { const char* line; std::function<bool(const MainWindowSettings&)> holds; };
    // The flag sums start from the default 35, which is lowercase 1, digits 2 and uppercase 32.
    // Without lowercase 34 remains, without uppercase 3, without digits 33; special characters add
    // 4 to make 39, the blank adds 8 to make 43 and umlauts add 16 to make 51.
    const Case cases[] = {
        {"[Einstellungen]\r\nWin_X=5", [](const MainWindowSettings& s) { return s.winX == 5 && s.winY == -1; }},
        {"[Einstellungen]\r\nWin_Y=5", [](const MainWindowSettings& s) { return s.winY == 5 && s.winX == -1; }},
        {"[Einstellungen]\r\nKleinbuchstaben=0", [](const MainWindowSettings& s) { return FlagsOf(s) == 34; }},
        {"[Einstellungen]\r\nGrossbuchstaben=0", [](const MainWindowSettings& s) { return FlagsOf(s) == 3; }},
        {"[Einstellungen]\r\nZahlen=0", [](const MainWindowSettings& s) { return FlagsOf(s) == 33; }},
        {"[Einstellungen]\r\nSonderzeichen=1", [](const MainWindowSettings& s) { return FlagsOf(s) == 39; }},
        {"[Einstellungen]\r\nLeerzeichen=1", [](const MainWindowSettings& s) { return FlagsOf(s) == 43; }},
        {"[Einstellungen]\r\nUmlaute=1", [](const MainWindowSettings& s) { return FlagsOf(s) == 51; }},
        {"[Einstellungen]\r\nOption=0", [](const MainWindowSettings& s) { return !s.optionsMode; }},
        {"[Einstellungen]\r\nImmer_kleine_Umlaute=1",
         [](const MainWindowSettings& s) { return s.umlautPolicy.alwaysLower && !s.umlautPolicy.alwaysUpper; }},
        {"[Einstellungen]\r\nImmer_grosse_Umlaute=1",
         [](const MainWindowSettings& s) { return s.umlautPolicy.alwaysUpper && !s.umlautPolicy.alwaysLower; }},
        {"[Einstellungen]\r\nMin=9", [](const MainWindowSettings& s) { return s.minimum == 9 && s.maximum == 16; }},
        {"[Einstellungen]\r\nMax=9", [](const MainWindowSettings& s) { return s.maximum == 9 && s.minimum == 6; }},
        {"[Einstellungen]\r\nMuster=m", [](const MainWindowSettings& s) { return s.pattern == "m"; }},
        {"[Einstellungen]\r\nSonderzeichen_Auswahl=m", [](const MainWindowSettings& s) { return s.specialCharSet == "m"; }},
        {"[Listen]\r\nAnzahl=9",
         [](const MainWindowSettings& s) { return s.lists.count == 9 && s.lists.window == 1 && s.lists.minDifferences == 0; }},
        {"[Listen]\r\nVergleich=9",
         [](const MainWindowSettings& s) { return s.lists.window == 9 && s.lists.count == 1 && s.lists.minDifferences == 0; }},
        {"[Listen]\r\nUnterschiede=9",
         [](const MainWindowSettings& s) { return s.lists.minDifferences == 9 && s.lists.count == 1 && s.lists.window == 1; }},
        {"[Einstellungen]\r\nnoDLL=1", [](const MainWindowSettings& s) { return s.pluginsDisabled; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The file holds just this one line in each pass, so every other field has to show its
        // default.
        WriteBytes(path, std::string(c.line) + "\r\n");
        EXPECT_TRUE(c.holds(ReadMainWindowSettings(path)));
    }
}

// Bytes this process has read so far, as the kernel counts them.
long long BytesRead() {
    // Linux keeps these counters as lines of a name and a number. The count called rchar includes
    // reads served from the page cache, so a repeated read of the same file shows up too.
    std::ifstream io("/proc/self/io");
    std::string name;
    long long value = 0;
    // Extraction stops at white space, so the colon stays part of the name.
    while (io >> name >> value) {
        if (name == "rchar:") return value;
    }
    // Reached when the file cannot be opened or has no such line; the caller checks for a negative
    // value before it uses the difference.
    return -1;
}

TEST_F(ProgramSettingsTest, TheWindowsReadsTakeTheFileOnce) {
    // A file of 1 MiB, mostly a plug-in's section after the program's keys.
    std::string text = "[Einstellungen]\r\nMin=9\r\n[PlugIn]\r\n";
    while (text.size() < 1024 * 1024) text += "Eintrag=" + std::string(100, 'x') + "\r\n";
    WriteBytes(path, text);
    const long long before = BytesRead();
    ASSERT_GE(before, 0);
    const MainWindowSettings s = ReadMainWindowSettings(path);
    const long long read = BytesRead() - before;
    // Proves that the read found the key at all; a read that failed early would also take few
    // bytes.
    EXPECT_EQ(s.minimum, 9);
    // Twenty keys: read key by key, that would be twenty times the file.
    EXPECT_LT(read, static_cast<long long>(2 * text.size()));
}

TEST_F(ProgramSettingsTest, AValueTheProgramCouldNotReadSurvivesUnlessItsSettingChanged) {
    // UTF-8 with its mark, as a user's editor writes it; "→" has no Windows-1252 byte.
    const std::string file = "\xEF\xBB\xBF[Einstellungen]\r\nMuster=\\01\xE2\x86\x92\\02\r\n"
                             "Sonderzeichen_Auswahl=!\xE2\x86\x92\r\nZahlen=0\r\n";
    WriteBytes(path, file);
    const MainWindowSettings asRead = ReadMainWindowSettings(path);
    EXPECT_EQ(asRead.pattern, "");  // read as missing: the default

    MainWindowSettings closing = asRead;
    closing.digits = true;  // another setting changed
    // The settings as read are the base of comparison. The pattern is empty in both, so its line
    // stays untouched, while digits went from false to true and is written.
    ASSERT_EQ(WriteMainWindowSettings(path, closing, &asRead), 0);
    const std::string kept = ReadBytes(path);
    EXPECT_NE(kept.find("Muster=\\01\xE2\x86\x92\\02\r\n"), std::string::npos);
    EXPECT_NE(kept.find("Zahlen=1\r\n"), std::string::npos);

    // The new set equals the one that was read, so the write has to leave the unreadable text
    // alone.
    ASSERT_EQ(WriteSpecialCharSet(path, asRead.specialCharSet, asRead.specialCharSet), 0);
    EXPECT_NE(ReadBytes(path).find("Sonderzeichen_Auswahl=!\xE2\x86\x92\r\n"), std::string::npos);

    closing.pattern = "\\01\\02";  // the user typed a pattern of their own
    // Now the pattern differs from the one read, so the user's value takes the place of the
    // unreadable one.
    ASSERT_EQ(WriteMainWindowSettings(path, closing, &asRead), 0);
    EXPECT_NE(ReadBytes(path).find("Muster=\\01\\02\r\n"), std::string::npos);
    ASSERT_EQ(WriteSpecialCharSet(path, "#", asRead.specialCharSet), 0);
    EXPECT_NE(ReadBytes(path).find("Sonderzeichen_Auswahl=#\r\n"), std::string::npos);
}

}  // namespace
