// Runs the real velkoran-cli as a child process and checks what it prints,
// writes and returns. Expected passwords come from the engine, driven by this
// test with the same seed, stir values and table.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <optional>
#include <set>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "CliProgram.h"
#include "CodeTableBytes.h"
#include "EngineStateGuard.h"
#include "FileBytes.h"
#include "FolderLock.h"
#include "ProcessRunner.h"
#include "Requests.h"
#include "TempDir.h"
#include "engine/Builder.h"
#include "engine/CodeTable.h"
#include "engine/Common.h"
#include "engine/RandomSource.h"
#include "engine/Strength.h"

namespace {

using Millis = std::chrono::milliseconds;

// ---------------------------------------------------------------------------
// Child process

ProcessOutcome RunCli(const std::vector<std::string>& args, const std::string& input = {}, int signalNumber = 0,
                      std::function<bool(const ChildView&)> signalWhen = nullptr, bool holdOutput = false) {
    ProcessRun run;
    run.program = CliProgram();
    run.args = args;
    run.environment = CliEnvironment();
    run.input = input;
    run.signalNumber = signalNumber;
    // Called by value and moved on, so a condition that keeps state between calls, as the cancel
    // test uses, starts afresh with each run.
    run.signalWhen = std::move(signalWhen);
    run.holdOutput = holdOutput;
    const ProcessOutcome outcome = RunProcess(run);
    // Records a failure but still returns the outcome, so the caller's own checks run as well and
    // show what the program had printed.
    EXPECT_FALSE(outcome.timedOut) << "velkoran-cli did not finish in time";
    return outcome;
}

// Splits on a line end that must also close the text: "a\r\nb\r\n" gives "a" and "b" with from at
// 6, the full size. A last line without its end is reported as a failure, and an empty text gives
// no lines.
std::vector<std::string> Lines(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(end, from)) != std::string::npos; from = at + end.size()) {
        lines.push_back(text.substr(from, at - from));
    }
    EXPECT_EQ(from, text.size()) << "text after the last line end";
    return lines;
}

// Without a line feed, find returns npos and substr then gives the whole text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// The first list is taken by value, so calls can be nested to build a command line without
// changing the shared parts.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The characters of a UTF-8 text: what it counts in Windows-1252, one byte each.
std::size_t Utf8Characters(const std::string& text) {
    // Counts the bytes that are not of the form 10xxxxxx, since those continue a character. The
    // euro sign, E2 82 AC, adds one.
    std::size_t n = 0;
    for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::optional<std::string> FileIfAny(const std::string& path) {
    // This follows links, so a link that leads nowhere counts as no file, which the link test
    // relies on.
    if (!std::filesystem::exists(path)) return std::nullopt;
    return ReadBytes(path);
}

// ---------------------------------------------------------------------------
// Expected output

// Windows-1252 to UTF-8 for the bytes these tests produce: Latin-1 plus €.
std::string ToUtf8(const std::string& text) {
    std::string out;
    for (char c : text) {
        // From A0 upwards the byte equals the Unicode code point and becomes two bytes: E4 gives
        // C0|3 = C3 and 80|24 = A4. The bytes 81 to 9F do not follow that rule, so they fail the
        // test instead of being converted wrongly.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else if (b == 0x80) {
            out += "\xE2\x82\xAC";
        } else if (b >= 0xA0) {
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        } else {
            ADD_FAILURE() << "unexpected byte " << int{b};
        }
    }
    return out;
}

// What a run builds from. Options mode uses the flags and the two lengths, pattern mode just the
// pattern; the case tables fill the fields of the other mode with zeros or an empty text.
struct Source {
    bool optionsMode;
    CharClassFlags flags;
    int minimum;
    int maximum;
    std::string pattern;
};

// Everything besides the table and the source that decides the passwords. The four stir values
// stand in the order counter, value, counter, value, which is the order --stir expects, so
// ExpectedList and StirArg must both keep to it.
struct Engine {
    std::uint32_t seed;
    std::array<std::int32_t, 4> stir;
    std::string specialChars;
    UmlautPolicyData policy;
};

// Compares place by place up to the end of the shorter text; surplus characters count for nothing.
// "abc" against "abXY" gives 1.
int Differences(const std::string& a, const std::string& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

// The list the program must print: candidates built one after another, each
// kept only when it differs from the last `window` kept ones in at least
// `minDiff` places.
std::vector<std::string> ExpectedList(const Source& source, const Engine& engine, const TestTable& table, int count,
                                      int window, int minDiff) {
    // The engine works on globals that this function is about to overwrite, so the guard is made
    // before the first of them is touched.
    const EngineStateGuard engineState;
    // The child process starts with fresh globals, while this one carries over what earlier tests
    // did. Each input of the engine is therefore set here: seed, stir state, table, special
    // characters and umlaut policy. Leaving one out would make the expected list depend on the
    // order of the tests.
    RandomSource::Seed(engine.seed);
    StirState::counter1 = engine.stir[0];
    StirState::value1 = engine.stir[1];
    StirState::counter2 = engine.stir[2];
    StirState::value2 = engine.stir[3];
    for (int i = 0; i < kCodeTableSize; ++i) CodeTable[i] = table[static_cast<std::size_t>(i)];
    SpecialCharSet = engine.specialChars;
    UmlautPolicy = engine.policy;

    std::vector<std::string> kept;
    // Counts kept candidates, not attempts. A rejected candidate has still drawn from the random
    // source and so shifts all that follow, which means the program has to reject the same ones to
    // print the same list.
    for (int attempt = 0; static_cast<int>(kept.size()) < count; ++attempt) {
        // Ends the search when the difference rule cannot be met, for example with too few
        // possible passwords. The short list is returned along with the failure.
        if (attempt > 100000) {
            ADD_FAILURE() << "the expected list cannot be completed";
            break;
        }
        const std::string candidate = source.optionsMode
                                          ? BuildFromOptions(source.flags, source.minimum, source.maximum)
                                          : BuildFromPattern(source.pattern);
        bool accepted = true;
        // k = 1 is the newest kept candidate. With a window of 10 and three kept so far, three are
        // compared. A minDiff of 0 or a window of 0 skips the comparison, so each candidate is
        // kept.
        for (int k = 1; minDiff > 0 && k <= window && k <= static_cast<int>(kept.size()); ++k) {
            if (Differences(candidate, kept[kept.size() - static_cast<std::size_t>(k)]) < minDiff) accepted = false;
        }
        if (accepted) kept.push_back(candidate);
    }
    return kept;
}

std::string SeedArg(const Engine& e) { return std::to_string(e.seed); }
// Gives the form "5,7,9,11", without blanks.
std::string StirArg(const Engine& e) {
    return std::to_string(e.stir[0]) + "," + std::to_string(e.stir[1]) + "," + std::to_string(e.stir[2]) + "," +
           std::to_string(e.stir[3]);
}

const std::string kDefaultSet = kDefaultSpecialCharSet;
// The cancel message is kept in two parts, because the number between them depends on when the
// signal arrives; the test reads it out from there.
const std::string kCancelStart = "Sie haben die Erzeugung der Passwortliste abgebrochen. Es wurden bis jetzt ";
const std::string kCancelEnd = " Passwörter erzeugt, diese werden angezeigt.";
// Shared by the cases in which the table is missing or unusable, so a change to the wording
// belongs here alone.
const std::string kNoTable =
    "Auf die Codetabellen-Datei konnte nicht zugegriffen werden. Bitte erstellen Sie eine neue Codetabelle (über "
    "den Button \"Neue Codetabelle erzeugen\")!\n"
    "Eine neue Codetabelle erzeugen Sie hier mit: velkoran-cli --new-code-table [DATEI]\n";
const std::string kPipeWarning =
    "Warnung: Die Eingabe kommt nicht von einem Terminal. Jedes Byte zählt als Tastendruck, doch eingelesene Daten "
    "tragen kaum Zufall aus dem Zeitpunkt der Tastendrücke bei.\n";

// ---------------------------------------------------------------------------

class CliTest : public ::testing::Test {
protected:
    // Gives each test a valid table of known entries. Tests that need a broken or missing one
    // remove or replace it.
    void SetUp() override { WriteBytes(table_, TableBytes(KnownTable())); }

    // Every run names its settings file and table, so nothing of the
    // developer's own files beside the program is read.
    std::vector<std::string> Base() const { return {"--settings", settings_, "--code-table", table_}; }

    // The settings file of the next run; none at all without a text.
    void UseSettings(const std::optional<std::string>& text) {
        // Removing first makes a missing text mean a missing file, even when the case before had
        // written one.
        std::filesystem::remove(settings_);
        if (text) WriteBytes(settings_, *text);
    }

    // Declared first because the three paths below are built from it. Being first also means it is
    // destroyed last, after the members that name files in it.
    TempDir dirs_;
    std::string dir_ = dirs_.Path();
    std::string table_ = dirs_.File("table.cod");
    std::string settings_ = dirs_.File("settings.ini");
};

// ---------------------------------------------------------------------------

TEST_F(CliTest, RefusesBadArgumentsWithExitTwo) {
    const std::string noClass = "Sie müssen mindestens einen Zeichen-Typ angeben!";
    const std::string noPattern = "Sie haben noch kein Passwort-Muster angegeben!";
    const std::string patternTooLong =
        "Das Muster ist zu lang: höchstens 1499 Zeichen sind möglich, angegeben sind 1500.";
    const std::string tooManySpecialChars =
        "--special-chars: Es sind höchstens 259 Sonderzeichen möglich, angegeben sind 260.";
    const std::string stir =
        "--stir erwartet vier Zahlen von 0 bis 1000, durch Kommas getrennt (Zähler1,Wert1,Zähler2,Wert2).";
    const std::string date = "--start erwartet für Datumsangaben ein gültiges Datum der Form JJJJ-MM-TT.";
    const std::string time = "--start erwartet für Uhrzeiten eine gültige Zeit der Form HH:MM:SS.";
    // Builds the message for a number out of range or not a number. The limits are given as shown
    // text, and the offending argument is quoted as typed.
    auto range = [](const std::string& option, const std::string& limits, const std::string& given) {
        return option + " erwartet eine ganze Zahl von " + limits + ". Angegeben: „" + given + "“.";
    };
    // 1500 umlauts are 3000 bytes of UTF-8 but 1500 characters in Windows-1252, one over the limit
    // of 1499. The message has to name 1500, which shows that characters and not bytes are
    // counted.
    const std::string umlauts1500 = Repeat("\xC3\xA4", 1500);
    // 259 signs and a euro sign: 260 characters, but 262 bytes.
    const std::string specialChars260 = std::string(259, '#') + "\xE2\x82\xAC";
    // These two check the test's own inputs; with a wrong count the cases below would be refused
    // for another reason than they claim.
    ASSERT_EQ(Utf8Characters(umlauts1500), 1500u);
    ASSERT_EQ(Utf8Characters(specialChars260), 260u);
    struct Case {
        const char* name;
        std::optional<std::string> settings;
        std::vector<std::string> args;
        std::string message;  // the first line of stderr
    };
    // Some rows pass a first check and fail a later one. 64 is a valid number for --classes but
    // sets none of the six low bits, so no class is left. 1900 is divisible by 100 but not by 400,
    // so it has no 29 February. Three dates from 9999-12-30 would end one day past the calendar.
    const Case cases[] = {
        {"classes and pattern", {}, {"--classes", "1", "--pattern", "x"},
         "--classes und --pattern schließen einander aus: wählen Sie Optionen oder ein Muster."},
        {"no class", {}, {"--classes", "0"}, noClass},
        {"no class among the six low bits", {}, {"--classes", "64"}, noClass},
        {"classes beyond 32 bits", {}, {"--classes", "2147483648"},
         range("--classes", "-2147483648 bis 2147483647", "2147483648")},
        {"classes not a number", {}, {"--classes", "3x"}, range("--classes", "-2147483648 bis 2147483647", "3x")},
        {"min 0", {}, {"--min", "0"}, range("--min", "1 bis 99", "0")},
        {"min 100", {}, {"--min", "100"}, range("--min", "1 bis 99", "100")},
        {"max 0", {}, {"--max", "0"}, range("--max", "1 bis 99", "0")},
        {"max 100", {}, {"--max", "100"}, range("--max", "1 bis 99", "100")},
        {"empty pattern", {}, {"--pattern", ""}, noPattern},
        {"pattern of 1500", {}, {"--pattern", std::string(1500, 'x')}, patternTooLong},
        {"pattern of 1500 umlauts, counted in Windows-1252", {}, {"--pattern", umlauts1500}, patternTooLong},
        {"pattern beyond Windows-1252", {}, {"--pattern", "a\xC5\x82"},
         "--pattern: Das Zeichen „\xC5\x82“ (U+0142) kann das Programm nicht speichern; es kennt nur die Zeichen von "
         "Windows-1252."},
        {"special chars beyond Windows-1252", {}, {"--special-chars", "\xF0\x9F\x98\x80"},
         "--special-chars: Das Zeichen „\xF0\x9F\x98\x80“ (U+1F600) kann das Programm nicht speichern; es kennt nur "
         "die Zeichen von Windows-1252."},
        {"pattern not UTF-8", {}, {"--pattern", "a\xE4"}, "--pattern: Der Text ist kein gültiges UTF-8."},
        {"empty special chars", {}, {"--special-chars", ""}, "Bitte geben Sie mindestens einen Buchstaben ein!"},
        {"260 special chars", {}, {"--special-chars", std::string(260, '#')}, tooManySpecialChars},
        {"260 special chars, counted in Windows-1252", {}, {"--special-chars", specialChars260}, tooManySpecialChars},
        {"negative seed", {}, {"--seed", "-1"}, range("--seed", "0 bis 4294967295", "-1")},
        {"seed beyond 32 bits", {}, {"--seed", "4294967296"}, range("--seed", "0 bis 4294967295", "4294967296")},
        {"three stir values", {}, {"--stir", "1,2,3"}, stir},
        {"five stir values", {}, {"--stir", "1,2,3,4,5"}, stir},
        {"stir value 1001", {}, {"--stir", "1,2,3,1001"}, stir},
        {"empty stir value", {}, {"--stir", "1,,3,4"}, stir},
        {"umlaut policy", {}, {"--umlaut-policy", "mixed"}, "--umlaut-policy erwartet none, lower, upper oder both."},
        {"count 0", {}, {"--count", "0"}, range("--count", "1 bis 999", "0")},
        {"count 1000", {}, {"--count", "1000"}, range("--count", "1 bis 999", "1000")},
        {"count 1000 after =", {}, {"--count=1000"}, range("--count", "1 bis 999", "1000")},
        {"window -1", {}, {"--window", "-1"}, range("--window", "0 bis 999", "-1")},
        {"window 1000", {}, {"--window", "1000"}, range("--window", "0 bis 999", "1000")},
        {"min-diff -1", {}, {"--min-diff", "-1"}, range("--min-diff", "0 bis 99", "-1")},
        {"min-diff 100", {}, {"--min-diff", "100"}, range("--min-diff", "0 bis 99", "100")},
        {"step 0", {}, {"--label", "number", "--step", "0"}, range("--step", "1 bis 32000", "0")},
        {"step 32001", {}, {"--label", "number", "--step", "32001"}, range("--step", "1 bis 32000", "32001")},
        {"label kind", {}, {"--label", "hour"}, "--label erwartet none, number, weekday, date oder time."},
        {"number start -1", {}, {"--label", "number", "--start", "-1"}, range("--start", "0 bis 32000", "-1")},
        {"number start 32001", {}, {"--label", "number", "--start", "32001"},
         range("--start", "0 bis 32000", "32001")},
        {"weekday start 8", {}, {"--label", "weekday", "--start", "8"},
         "--start erwartet für Wochentage eine Zahl von 1 (Montag) bis 7 (Sonntag) oder den Namen des Tages."},
        {"date start 2023-02-29", {}, {"--label", "date", "--start", "2023-02-29"}, date},
        {"date start 1900-02-29", {}, {"--label", "date", "--start", "1900-02-29"}, date},
        {"date start 2024-04-31", {}, {"--label", "date", "--start", "2024-04-31"}, date},
        {"date start 2024-13-01", {}, {"--label", "date", "--start", "2024-13-01"}, date},
        {"date start 2024-00-10", {}, {"--label", "date", "--start", "2024-00-10"}, date},
        {"date start 0000-01-01", {}, {"--label", "date", "--start", "0000-01-01"}, date},
        {"date start with a one-digit month", {}, {"--label", "date", "--start", "2024-1-01"}, date},
        {"date start with slashes", {}, {"--label", "date", "--start", "2024/01/01"}, date},
        {"date start with a sign", {}, {"--label", "date", "--start", "2024-+1-01"}, date},
        {"date start with text after it", {}, {"--label", "date", "--start", "2024-01-012"}, date},
        {"date start without the day", {}, {"--label", "date", "--start", "2024-01"}, date},
        {"dates past the calendar's last day", {}, {"--label", "date", "--start", "9999-12-30", "--count", "3"},
         "Mit --start und --step läge das Datum der letzten Zeile nach dem 31.12.9999, dem letzten Tag des "
         "Kalenders."},
        {"time start 24:00:00", {}, {"--label", "time", "--start", "24:00:00"}, time},
        {"time start 12:60:00", {}, {"--label", "time", "--start", "12:60:00"}, time},
        {"time start 12:00:60", {}, {"--label", "time", "--start", "12:00:60"}, time},
        {"time start without seconds", {}, {"--label", "time", "--start", "12:00"}, time},
        {"time start with dashes", {}, {"--label", "time", "--start", "12-00-00"}, time},
        {"time start given as a date", {}, {"--label", "time", "--start", "2024-01-01"}, time},
        {"start without label", {}, {"--start", "3"}, "--start gehört zu --label number, weekday, date oder time."},
        {"encoding", {}, {"--encoding", "latin1"}, "--encoding erwartet utf8 oder cp1252."},
        {"empty output name", {}, {"--output="}, "--output erwartet einen Dateinamen."},
        {"value for a switch", {}, {"--force=yes"}, "--force erwartet keinen Wert."},
        {"unknown option", {}, {"--colour"}, "Unbekannte Option: „--colour“."},
        {"unknown option with a value", {}, {"--colour=red"}, "Unbekannte Option: „--colour“."},
        {"stray argument", {}, {"abc"}, "Unerwartetes Argument: „abc“."},
        {"bytes that are no text are quoted as escapes", {}, {"--count", "\xFF\x1B[2J"},
         "--count erwartet eine ganze Zahl von 1 bis 999. Angegeben: „\\xFF\\x1B[2J“."},
        {"missing value", {}, {"--count"}, "--count erwartet einen Wert."},
        {"settings without a class",
         "[Einstellungen]\r\nKleinbuchstaben=0\r\nZahlen=0\r\nGrossbuchstaben=0\r\n", {}, noClass},
        {"settings in pattern mode without a pattern", "[Einstellungen]\r\nOption=0\r\n", {}, noPattern},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseSettings(c.settings);
        // The paths come first and the case's arguments after them, so a row such as a lone
        // --count really ends the command line and has no value to take.
        const ProcessOutcome r = RunCli(Concat(Base(), c.args));
        EXPECT_EQ(r.exitCode, 2);
        // Just the first line is compared, so text that follows the message does not matter here.
        EXPECT_EQ(FirstLine(r.err), c.message);
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(CliTest, UnusableCodeTableOrOutputExitsOne) {
    const std::string valid = TableBytes(KnownTable());
    const std::string missingDirectory = dir_ + "/missing/list.txt";
    struct Case {
        const char* name;
        std::optional<std::string> table;  // nullopt: no file
        mode_t mode;
        std::vector<std::string> extra;
        std::string err;
    };
    // A table can be missing, damaged, empty or read-only, and the message is the same for all
    // four; valid bytes are not enough when the mode is 0444. The wrong magic swaps the first 14
    // bytes for 14 others, so size and entries stay right and the header alone is at fault.
    const Case cases[] = {
        {"no table", std::nullopt, 0644, {}, kNoTable},
        {"wrong magic", "VELKORAN10CODX" + valid.substr(14), 0644, {}, kNoTable},
        {"empty table file", std::string(), 0644, {}, kNoTable},
        {"read-only table", valid, 0444, {}, kNoTable},
        {"output in a missing directory", valid, 0644, {"--output", missingDirectory},
         "Die Datei „" + missingDirectory +
             "“ konnte nicht geschrieben werden: Datei oder Verzeichnis nicht gefunden\n"},
        {"output onto a directory", valid, 0644, {"--output", dir_, "--force"},
         "Die Datei „" + dir_ + "“ konnte nicht geschrieben werden: Das Ziel ist ein Verzeichnis\n"},
        {"output onto an existing name", valid, 0644, {"--output", table_},
         "Die Datei „" + table_ + "“ existiert bereits; mit --force wird sie überschrieben.\n"},
        // --force could not help, so it is not offered.
        {"output onto a directory, without --force", valid, 0644, {"--output", dir_},
         "Die Datei „" + dir_ + "“ konnte nicht geschrieben werden: Das Ziel ist ein Verzeichnis\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A plain write would keep the mode of an existing file, and an ordinary user could not
        // write over the one that the 0444 case leaves. Removing it gives each case a new file.
        std::filesystem::remove(table_);
        if (c.table) {
            WriteBytes(table_, *c.table);
            ASSERT_EQ(chmod(table_.c_str(), c.mode), 0);
        }
        const ProcessOutcome r = RunCli(Concat(Base(), Concat({"--seed", "1", "--stir", "1,2,3,4"}, c.extra)));
        EXPECT_EQ(r.exitCode, 1);
        // The whole of stderr is compared here, so a second message or a stray warning fails the
        // case too.
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(CliTest, OutputMatchesTheEngine) {
    // The engines differ in seed and stir values, so a run that ignored either argument would not
    // match in the rows that use the others. eMax takes the highest values the options accept:
    // 4294967295 for the seed and 1000 for each stir value.
    const Engine e1{1, {5, 7, 9, 11}, kDefaultSet, {}};
    const Engine e2{77, {300, 999, 12, 640}, kDefaultSet, {}};
    const Engine eMax{4294967295u, {1000, 1000, 1000, 1000}, kDefaultSet, {}};
    // Takes the engine by value, so e1 and e2 stay as they are for the other rows.
    auto with = [](Engine e, std::string set, UmlautPolicyData policy) {
        e.specialChars = std::move(set);
        e.policy = policy;
        return e;
    };
    const UmlautPolicyData none{};
    const UmlautPolicyData lower{true, false};
    const UmlautPolicyData upper{false, true};
    const UmlautPolicyData both{true, true};
    // Sets each value to something other than the default, so a row that reads the file can be
    // told from one that ignores it. The pattern zz is there to be left unused, since Option=1
    // selects options mode.
    const std::string mixedSettings =
        "[Einstellungen]\r\nOption=1\r\nKleinbuchstaben=1\r\nZahlen=1\r\nSonderzeichen=1\r\nLeerzeichen=0\r\n"
        "Umlaute=1\r\nGrossbuchstaben=0\r\nMin=4\r\nMax=9\r\nSonderzeichen_Auswahl=#*\r\nImmer_grosse_Umlaute=1\r\n"
        "Muster=zz\r\n";
    std::string longSet;
    // Runs through the 94 characters from ! to ~ and starts again: i = 93 gives ~ and i = 94 gives
    // ! once more. The set therefore holds repeated characters, which must count as places of
    // their own.
    for (int i = 0; i < 259; ++i) longSet += static_cast<char>('!' + i % 94);
    const std::string patternSettings = "[Einstellungen]\r\nOption=0\r\nMuster=\\02\\02-$01\r\nMin=3\r\n";

    struct Case {
        const char* name;
        std::optional<std::string> settings;
        std::vector<std::string> args;  // besides settings, table, seed and stir
        Engine engine;
        Source source;  // what the run must build from
        int count, window, minDiff;
        bool rawBytes;  // --encoding cp1252
    };
    // Where the program adjusts a value, the row expects the adjusted one. Classes 65 is 64 + 1,
    // and dropping the high bit leaves 1. With lengths 7 and 3 a --min-diff of 10 is cut to 3, and
    // a pattern with two escapes cuts 9 to 2, since more differences could not occur. Min=0 and
    // Max=500 from the settings become 1 and 99, while the same values on the command line are
    // refused.
    const Case cases[] = {
        {"no settings file: the window's defaults", {}, {"--count", "5"}, e1, {true, 35, 6, 16, ""}, 5, 1, 0, false},
        {"classes and lengths", {}, {"--classes", "63", "--min", "8", "--max", "12", "--count", "10"}, e2,
         {true, 63, 8, 12, ""}, 10, 1, 0, false},
        {"classes -1 and the longest length", {}, {"--classes", "-1", "--min", "99", "--max", "99"}, e1,
         {true, 63, 99, 99, ""}, 1, 1, 0, false},
        {"only the six low bits; min above max", {}, {"--classes", "65", "--min", "20", "--max", "3", "--count", "4"},
         e2, {true, 1, 20, 3, ""}, 4, 1, 0, false},
        {"pattern", {}, {"--pattern", "Ab\\01-\\02$32\\00$00x", "--count", "3"}, e1,
         {false, 0, 0, 0, "Ab\\01-\\02$32\\00$00x"}, 3, 1, 0, false},
        {"special chars as UTF-8", {}, {"--classes", "4", "--special-chars", "\xE2\x82\xAC\xC2\xA7x", "--min", "10",
                                        "--max", "10", "--count", "3"},
         with(e2, "\x80\xA7x", none), {true, 4, 10, 10, ""}, 3, 1, 0, false},
        {"special chars as Windows-1252 bytes", {}, {"--classes", "4", "--special-chars", "\xE2\x82\xAC\xC2\xA7x",
                                                     "--min", "10", "--max", "10", "--count", "3", "--encoding",
                                                     "cp1252"},
         with(e2, "\x80\xA7x", none), {true, 4, 10, 10, ""}, 3, 1, 0, true},
        {"259 special chars", {}, {"--classes", "4", "--special-chars", longSet, "--count", "3"},
         with(e1, longSet, none), {true, 4, 6, 16, ""}, 3, 1, 0, false},
        {"umlauts upper only", {}, {"--classes", "17", "--umlaut-policy", "upper", "--min", "12", "--max", "12",
                                    "--count", "3"},
         with(e1, kDefaultSet, upper), {true, 17, 12, 12, ""}, 3, 1, 0, false},
        {"umlauts lower only", {}, {"--classes", "48", "--umlaut-policy", "lower", "--min", "12", "--max", "12",
                                    "--count", "3"},
         with(e2, kDefaultSet, lower), {true, 48, 12, 12, ""}, 3, 1, 0, false},
        {"umlauts both", {}, {"--classes", "49", "--umlaut-policy", "both", "--min", "12", "--max", "12", "--count",
                              "3", "--encoding", "cp1252"},
         with(e1, kDefaultSet, both), {true, 49, 12, 12, ""}, 3, 1, 0, true},
        {"everything from the settings file", mixedSettings, {"--count", "6"}, with(e1, "#*", upper),
         {true, 1 | 2 | 4 | 16, 4, 9, ""}, 6, 1, 0, false},
        {"options override the settings one by one", mixedSettings,
         {"--classes", "53", "--min", "2", "--special-chars", "+", "--umlaut-policy", "lower", "--count", "6"},
         with(e2, "+", lower), {true, 53, 2, 9, ""}, 6, 1, 0, false},
        {"pattern mode from the settings", patternSettings, {"--count", "4"}, e1,
         {false, 0, 0, 0, "\\02\\02-$01"}, 4, 1, 0, false},
        {"--classes chooses options mode", patternSettings, {"--classes", "2"}, e2, {true, 2, 3, 16, ""}, 1, 1, 0,
         false},
        {"--pattern chooses pattern mode", mixedSettings, {"--pattern", "q\\01"}, e1, {false, 0, 0, 0, "q\\01"}, 1,
         1, 0, false},
        {"settings lengths brought into 1..99", "[Einstellungen]\r\nMin=0\r\nMax=500\r\n", {"--count", "3"}, e2,
         {true, 35, 1, 99, ""}, 3, 1, 0, false},
        {"largest seed and stir values", {}, {"--classes", "63", "--count", "3"}, eMax, {true, 63, 6, 16, ""}, 3, 1,
         0, false},
        {"difference rule", {}, {"--classes", "2", "--min", "3", "--max", "3", "--count", "30", "--window", "10",
                                 "--min-diff", "2"},
         e1, {true, 2, 3, 3, ""}, 30, 10, 2, false},
        {"differences capped by the shortest length", {}, {"--classes", "2", "--min", "7", "--max", "3", "--count",
                                                           "10", "--window", "5", "--min-diff", "10"},
         e2, {true, 2, 7, 3, ""}, 10, 5, 3, false},
        {"differences capped by the pattern's escapes", {}, {"--pattern", "\\01x\\01", "--count", "4", "--window",
                                                             "4", "--min-diff", "9"},
         e1, {false, 0, 0, 0, "\\01x\\01"}, 4, 4, 2, false},
        {"window 0 compares nothing", {}, {"--classes", "1", "--min", "1", "--max", "1", "--count", "6", "--window",
                                           "0", "--min-diff", "1"},
         e2, {true, 1, 1, 1, ""}, 6, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseSettings(c.settings);
        // Seed and stir values come from the row's engine, the same object ExpectedList uses
        // below, so the two sides cannot drift apart.
        const std::vector<std::string> args =
            Concat(Concat(Base(), {"--seed", SeedArg(c.engine), "--stir", StirArg(c.engine)}), c.args);
        const ProcessOutcome r = RunCli(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;

        std::string expected;
        // The engine gives Windows-1252 bytes. They are compared as they are for --encoding cp1252
        // and converted to UTF-8 otherwise, each line with a single LF.
        for (const std::string& line :
             ExpectedList(c.source, c.engine, KnownTable(), c.count, c.window, c.minDiff)) {
            expected += (c.rawBytes ? line : ToUtf8(line)) + "\n";
        }
        EXPECT_EQ(r.out, expected);
        EXPECT_EQ(r.err, "");
    }
}

// What shows that a run went all the way to a limit, read off its lines
// (Windows-1252 bytes, one per character).
struct Reach {
    // ExpectedList calls the same engine as the program, so equal lists alone would not show that
    // a limit was used in full: both could stop short in the same way. This condition is checked
    // against the lines themselves.
    std::string what;
    std::function<bool(const std::vector<std::string>& lines)> holds;
};

Reach EveryLineHasLength(std::size_t length) {
    // The length is captured by value because the lambda outlives this call. An empty list does
    // not pass, although it has no line of a wrong length.
    return {"every line has " + std::to_string(length) + " characters", [length](const auto& lines) {
                for (const std::string& line : lines) {
                    if (line.size() != length) return false;
                }
                return !lines.empty();
            }};
}

Reach LineCount(std::size_t count) {
    return {std::to_string(count) + " lines", [count](const auto& lines) { return lines.size() == count; }};
}

Reach AllDifferent(std::size_t count) {
    return {std::to_string(count) + " lines, no two alike", [count](const auto& lines) {
                // The set drops repeated lines, so its size falls below the count as soon as two
                // are alike.
                return lines.size() == count && std::set<std::string>(lines.begin(), lines.end()).size() == count;
            }};
}

Reach NeighboursDifferEverywhere(std::size_t length) {
    return {"each line differs from the one before in all " + std::to_string(length) + " places",
            [length](const auto& lines) {
                for (std::size_t i = 1; i < lines.size(); ++i) {
                    // Differences stops at the shorter line, so a full count also shows that the
                    // line before is at least as long. A list of one line has no neighbours and
                    // does not pass.
                    if (lines[i].size() != length ||
                        Differences(lines[i], lines[i - 1]) != static_cast<int>(length)) {
                        return false;
                    }
                }
                return lines.size() > 1;
            }};
}

Reach SomeLineHolds(char c, const std::string& what) {
    return {what, [c](const auto& lines) {
                // One hit in the whole list is enough, since a drawn character may be missing from
                // a single line.
                for (const std::string& line : lines) {
                    if (line.find(c) != std::string::npos) return true;
                }
                return false;
            }};
}

TEST_F(CliTest, CapacitiesAreUsableUpToTheirLimits) {
    const Engine engine{1, {5, 7, 9, 11}, kDefaultSet, {}};
    // Counted in Windows-1252: a euro sign typed as three bytes is one character.
    const std::string specialChars259 = std::string(258, '#') + "\xE2\x82\xAC";
    // The closing z differs from the umlauts before it, so a pattern cut short at the end would
    // show. The text has 1499 characters but 2997 bytes.
    const std::string pattern1499 = Repeat("\xC3\xA4", 1498) + "z";
    ASSERT_EQ(Utf8Characters(specialChars259), kSpecialCharSetCapacity);
    ASSERT_EQ(Utf8Characters(pattern1499), kPatternCapacity);
    Engine withSet = engine;
    // The same set as the engine holds it: the euro sign is the single byte 80. It stands last, so
    // drawing it shows that the final place of the set is reachable. 30 lines of 99 characters are
    // 2970 draws from 259 places, about 11 for each place if they were equally likely, and the
    // fixed seed keeps the outcome the same from run to run.
    withSet.specialChars = std::string(258, '#') + "\x80";

    struct Case {
        const char* name;
        std::vector<std::string> args;  // besides settings, table, seed, stir and the encoding
        Engine engine;
        Source source;
        int count, window, minDiff;
        Reach reach;
    };
    const Case cases[] = {
        {"--min and --max 99", {"--classes", "63", "--min", "99", "--max", "99", "--count", "3"}, engine,
         {true, 63, 99, 99, ""}, 3, 1, 0, EveryLineHasLength(99)},
        {"--min and --max 1", {"--classes", "63", "--min", "1", "--max", "1", "--count", "3"}, engine,
         {true, 63, 1, 1, ""}, 3, 1, 0, EveryLineHasLength(1)},
        {"--count 999", {"--classes", "63", "--min", "4", "--max", "4", "--count", "999"}, engine,
         {true, 63, 4, 4, ""}, 999, 1, 0, LineCount(999)},
        // 999 of the 1000 three-digit numbers: only a full window keeps them apart.
        {"--window 999", {"--classes", "2", "--min", "3", "--max", "3", "--count", "999", "--window", "999",
                          "--min-diff", "1"},
         engine, {true, 2, 3, 3, ""}, 999, 999, 1, AllDifferent(999)},
        // Lowercase letters only: a candidate alike in one place comes up far
        // more often than one that differs in all 99.
        {"--min-diff 99", {"--classes", "1", "--min", "99", "--max", "99", "--count", "10", "--min-diff", "99"},
         engine, {true, 1, 99, 99, ""}, 10, 1, 99, NeighboursDifferEverywhere(99)},
        {"--special-chars of 259", {"--classes", "4", "--special-chars", specialChars259, "--min", "99", "--max",
                                    "99", "--count", "30"},
         withSet, {true, 4, 99, 99, ""}, 30, 1, 0, SomeLineHolds('\x80', "the 259th special character is drawn")},
        {"--pattern of 1499", {"--pattern", pattern1499}, engine, {false, 0, 0, 0, Repeat("\xE4", 1498) + "z"}, 1, 1,
         0, EveryLineHasLength(1499)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessOutcome r =
            RunCli(Concat(Base(), Concat({"--seed", SeedArg(c.engine), "--stir", StirArg(c.engine), "--encoding",
                                          "cp1252"},
                                         c.args)));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // In Windows-1252 a byte is a character, so the conditions can use the size of a line as
        // its length.
        const std::vector<std::string> lines = Lines(r.out, "\n");
        // Checked before the comparison with the engine, so a missed limit is named in words and
        // not just shown as two unequal lists.
        EXPECT_TRUE(c.reach.holds(lines)) << c.reach.what;
        EXPECT_EQ(lines, ExpectedList(c.source, c.engine, KnownTable(), c.count, c.window, c.minDiff));
    }
}

TEST_F(CliTest, RunsRepeatOnlyWithTheSameSeedAndStir) {
    struct Case {
        const char* name;
        std::vector<std::string> first;
        std::vector<std::string> second;
        bool same;
    };
    // The first three rows change one thing at a time, the seed or the first stir value. In the
    // last row neither is given, and two runs in a row must still come out different.
    const Case cases[] = {
        {"same seed and stir", {"--seed", "1", "--stir", "5,7,9,11"}, {"--seed", "1", "--stir", "5,7,9,11"}, true},
        {"other seed", {"--seed", "1", "--stir", "5,7,9,11"}, {"--seed", "2", "--stir", "5,7,9,11"}, false},
        {"other stir values", {"--seed", "1", "--stir", "5,7,9,11"}, {"--seed", "1", "--stir", "6,7,9,11"}, false},
        {"neither seed nor stir", {}, {}, false},
    };
    // 40 characters of all classes: two equal lines are no coincidence.
    const std::vector<std::string> args =
        Concat(Base(), {"--classes", "63", "--min", "40", "--max", "40", "--count", "3"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessOutcome first = RunCli(Concat(args, c.first));
        const ProcessOutcome second = RunCli(Concat(args, c.second));
        ASSERT_EQ(first.exitCode, 0) << first.err;
        ASSERT_EQ(second.exitCode, 0) << second.err;
        // Without the line counts, two runs that printed nothing would pass as equal.
        EXPECT_EQ(Lines(first.out, "\n").size(), 3u);
        EXPECT_EQ(Lines(second.out, "\n").size(), 3u);
        EXPECT_EQ(first.out == second.out, c.same) << first.out << second.out;
    }
}

TEST_F(CliTest, PrintsLiteralPatternsInTheChosenEncoding) {
    struct Case {
        const char* name;
        std::optional<std::string> settings;
        std::vector<std::string> args;
        std::string expected;
    };
    const Case cases[] = {
        {"pattern from the settings", "[Einstellungen]\r\nOption=0\r\nMuster=abc\r\n", {}, "abc\n"},
        {"literal escapes", {}, {"--pattern", "x\\00y$00z"}, "x\\y$z\n"},
        {"umlauts as UTF-8", {}, {"--pattern", "\xC3\xA4\xC3\x96\xC3\x9F\xE2\x82\xAC"},
         "\xC3\xA4\xC3\x96\xC3\x9F\xE2\x82\xAC\n"},
        {"umlauts as Windows-1252", {}, {"--pattern", "\xC3\xA4\xC3\x96\xC3\x9F\xE2\x82\xAC", "--encoding", "cp1252"},
         "\xE4\xD6\xDF\x80\n"},
        {"1499 umlauts, the longest pattern", {}, {"--pattern", Repeat("\xC3\xA4", 1499)},
         Repeat("\xC3\xA4", 1499) + "\n"},
        {"Windows-1252 settings shown as UTF-8", "[Einstellungen]\r\nOption=0\r\nMuster=\xE4" "b\r\n", {},
         "\xC3\xA4" "b\n"},
        {"Windows-1252 settings kept as bytes", "[Einstellungen]\r\nOption=0\r\nMuster=\xE4" "b\r\n",
         {"--encoding", "cp1252"}, "\xE4" "b\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseSettings(c.settings);
        // The fixed seed and stir values have no effect on the literal text; they keep the runs
        // alike in all but what the row changes.
        const ProcessOutcome r = RunCli(Concat(Base(), Concat({"--seed", "1", "--stir", "1,2,3,4"}, c.args)));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, c.expected);
    }
}

TEST_F(CliTest, TemplatesFromTheSettingsFile) {
    // The file has no UTF-8 mark, so the E4 in name and pattern is Windows-1252. The listing and
    // the --template argument use UTF-8, which makes W\xC3\xA4rme a test of the conversion in both
    // directions.
    UseSettings("[Einstellungen]\r\nOption=1\r\n[Vorlagen]\r\nName1=Bank\r\nMuster1=\\01AAA$02\r\n"
                "Name2=W\xE4rme\r\nMuster2=\xE4-\\32\r\n");
    // Both runs of a pair need the same seed and stir values; otherwise the template and its
    // pattern would print different passwords and could not be compared.
    const std::vector<std::string> fixed = {"--seed", "7", "--stir", "1,2,3,4", "--count", "3"};

    const ProcessOutcome listed = RunCli(Concat(Base(), {"--list-templates"}));
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    // A line of the listing is the name, a tab and the pattern as stored, with its escapes not
    // carried out.
    EXPECT_EQ(listed.out, "Bank\t\\01AAA$02\nW\xC3\xA4rme\t\xC3\xA4-\\32\n");

    // The template is the pattern, in pattern mode although the settings say options.
    for (const auto& [name, pattern] : {std::pair<std::string, std::string>{"Bank", "\\01AAA$02"},
                                        {"W\xC3\xA4rme", "\xC3\xA4-\\32"}}) {
        SCOPED_TRACE(name);
        const ProcessOutcome byTemplate = RunCli(Concat(Base(), Concat(fixed, {"--template", name})));
        const ProcessOutcome byPattern = RunCli(Concat(Base(), Concat(fixed, {"--pattern", pattern})));
        EXPECT_EQ(byTemplate.exitCode, 0) << byTemplate.err;
        EXPECT_EQ(byTemplate.out, byPattern.out);
        // Guards the comparison above, which two empty outputs would pass as well.
        EXPECT_EQ(std::count(byTemplate.out.begin(), byTemplate.out.end(), '\n'), 3);
    }

    struct Refused { const char* name; std::vector<std::string> args; std::string message; };
    // Names are matched exactly, so "bank" does not find Bank, unlike keys in the settings file. A
    // template already is the pattern, so it cannot be combined with --pattern or --classes, in
    // whichever order the options come.
    const Refused refused[] = {
        {"unknown name, listing the stored ones", {"--template", "Konto"},
         "Es gibt keine Vorlage mit dem Namen „Konto“. Gespeichert sind:\n  Bank\n  W\xC3\xA4rme\n"},
        {"names are exact", {"--template", "bank"},
         "Es gibt keine Vorlage mit dem Namen „bank“. Gespeichert sind:\n  Bank\n  W\xC3\xA4rme\n"},
        {"with --pattern", {"--template", "Bank", "--pattern", "x"},
         "--template und --pattern schließen einander aus: die Vorlage ist das Muster.\n"},
        {"with --classes", {"--classes", "3", "--template", "Bank"},
         "--template und --classes schließen einander aus: die Vorlage ist das Muster.\n"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        const ProcessOutcome outcome = RunCli(Concat(Base(), Concat(fixed, r.args)));
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_EQ(outcome.out, "");
        // The message is compared as the start of stderr, so further text after it is allowed.
        EXPECT_EQ(outcome.err.substr(0, r.message.size()), r.message);
    }

    // Without a settings file there are no templates. Asking for one by name is then an error with
    // code 2, while listing them succeeds with an empty stdout and says so on stderr.
    UseSettings(std::nullopt);
    const ProcessOutcome none = RunCli(Concat(Base(), {"--template", "Bank"}));
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_EQ(none.err, "Es gibt keine Vorlage mit dem Namen „Bank“. Es sind keine Vorlagen gespeichert.\n");
    const ProcessOutcome noneListed = RunCli(Concat(Base(), {"--list-templates"}));
    EXPECT_EQ(noneListed.exitCode, 0);
    EXPECT_EQ(noneListed.out, "");
    EXPECT_EQ(noneListed.err, "Es sind keine Vorlagen gespeichert.\n");
}

TEST_F(CliTest, StoredNamesReachTheTerminalWithTheirControlCharactersQuoted) {
    // An escape sequence would steer the terminal; a tab would split "name, tab, pattern" anew.
    UseSettings("[Vorlagen]\r\nName1=rot\x1B[31m\r\nMuster1=\\01\r\nName2=a\tb\r\nMuster2=x\ty\r\n");
    struct Case { const char* name; std::vector<std::string> args; std::string out; std::string err; };
    // A control character appears as \x and two hex digits: the escape character as \x1B, a tab
    // inside a name or pattern as \x09. The tab between name and pattern stays a real one, so a
    // line still splits into two fields. The unknown name from the command line is quoted in the
    // same way as the stored ones.
    const Case cases[] = {
        {"listed", {"--list-templates"}, "rot\\x1B[31m\t\\01\na\\x09b\tx\\x09y\n", ""},
        {"listed in Windows-1252", {"--list-templates", "--encoding", "cp1252"},
         "rot\\x1B[31m\t\\01\na\\x09b\tx\\x09y\n", ""},
        {"named in the refusal", {"--template", "x\x1B" "c"}, "",
         "Es gibt keine Vorlage mit dem Namen „x\\x1Bc“. Gespeichert sind:\n  rot\\x1B[31m\n  a\\x09b\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessOutcome r = RunCli(Concat(Base(), c.args));
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
        // No raw escape character may reach stderr in any row, wherever in the message it might
        // stand.
        EXPECT_EQ(r.err.find('\x1B'), std::string::npos);
    }
}

TEST_F(CliTest, LabelsCountFromTheStart) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> labels;
    };
    // Weekday names are padded to ten characters, the length of Donnerstag, and Sunday is followed
    // by Monday. Dates go on by days: 1999-12-31 plus 32 is 2000-02-01, since 31 days lead to 31
    // January. Times go on by hours and wrap at midnight, so 22:15:30 plus 5 is 03:15:30. A row
    // without --step goes on by one.
    const Case cases[] = {
        {"numbers in steps of 5", {"--label", "number", "--start", "0", "--step", "5", "--count", "3"},
         {"0", "5", "10"}},
        {"numbers from 1", {"--label", "number", "--count", "2"}, {"1", "2"}},
        {"the highest number start", {"--label", "number", "--start", "32000"}, {"32000"}},
        {"the longest step", {"--label", "number", "--start", "0", "--step", "32000", "--count", "2"}, {"0", "32000"}},
        {"weekdays past Sunday", {"--label", "weekday", "--start", "7", "--count", "3"},
         {"Sonntag   ", "Montag    ", "Dienstag  "}},
        {"weekday by name", {"--label", "weekday", "--start", "donnerstag", "--step", "3", "--count", "3"},
         {"Donnerstag", "Sonntag   ", "Mittwoch  "}},
        {"dates over a leap day", {"--label", "date", "--start", "2024-02-28", "--count", "3"},
         {"2024-02-28", "2024-02-29", "2024-03-01"}},
        {"a leap day of a 400th year", {"--label", "date", "--start", "2000-02-29"}, {"2000-02-29"}},
        {"dates in steps of 32", {"--label", "date", "--start", "1999-12-31", "--step", "32", "--count", "2"},
         {"1999-12-31", "2000-02-01"}},
        {"the last day", {"--label", "date", "--start", "9999-12-31"}, {"9999-12-31"}},
        {"up to the last day", {"--label", "date", "--start", "9999-12-29", "--count", "3"},
         {"9999-12-29", "9999-12-30", "9999-12-31"}},
        {"the first day", {"--label", "date", "--start", "0001-01-01"}, {"0001-01-01"}},
        {"times past midnight", {"--label", "time", "--start", "23:30:00", "--count", "2"}, {"23:30:00", "00:30:00"}},
        {"times in steps of 5 hours", {"--label", "time", "--start", "22:15:30", "--step", "5", "--count", "2"},
         {"22:15:30", "03:15:30"}},
        {"the last second of a day", {"--label", "time", "--start", "23:59:59"}, {"23:59:59"}},
        {"midnight", {"--label", "time", "--start", "00:00:00"}, {"00:00:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessOutcome r =
            RunCli(Concat(Base(), Concat({"--seed", "1", "--stir", "1,2,3,4", "--pattern", "pw"}, c.args)));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::string expected;
        for (const std::string& label : c.labels) expected += label + ": pw\n";
        EXPECT_EQ(r.out, expected);
    }
}

TEST_F(CliTest, OutputFileHoldsWindows1252WithCrLf) {
    const std::string path = dir_ + "/list.txt";
    const std::vector<std::string> args =
        Concat(Base(), {"--seed", "1", "--stir", "1,2,3,4", "--pattern", "\xC3\xA4\\00x", "--count", "2", "--label",
                        "weekday", "--output", path});
    // The file differs from stdout in two ways: it holds E4 as a single byte, and its lines end
    // with CR LF. The escape \00 shows up as one backslash.
    const std::string expected = "Montag    : \xE4\\x\r\nDienstag  : \xE4\\x\r\n";

    const ProcessOutcome created = RunCli(args);
    EXPECT_EQ(created.exitCode, 0) << created.err;
    EXPECT_EQ(created.out, "");
    EXPECT_EQ(ReadBytes(path), expected);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);  // a new list is the user's alone

    WriteBytes(path, "old");
    // 0644 differs from the 0600 a new list gets, so the check at the end can tell a kept mode
    // from a newly set one.
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    const ProcessOutcome refused = RunCli(args);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
    // The refusal must come before the file is opened for writing, since truncating it would
    // already have lost the old list.
    EXPECT_EQ(ReadBytes(path), "old");

    // The file's bytes do not follow --encoding.
    const ProcessOutcome forced = RunCli(Concat(args, {"--force", "--encoding", "utf8"}));
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(ReadBytes(path), expected);
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);  // an existing one keeps its mode
}

TEST_F(CliTest, OutputFollowsALinkOnlyToAnExistingFileOfThisUser) {
    const std::string file = dir_ + "/list.txt";
    const std::string link = dir_ + "/link.txt";
    const std::string pointedAt = dir_ + "/made-later.txt";
    const std::string shared = dir_ + "/shared";
    const std::string sharedLink = shared + "/link.txt";
    const std::string cannot = "“ konnte nicht geschrieben werden: ";
    struct Case {
        const char* name;
        std::string link;
        std::string to;
        bool foreign;  // the link belongs to another user, in a sticky folder anyone may write
        bool force;
        int exitCode;
        std::string err;
        std::string fileAfter;  // "" when no file is to be at `to` afterwards
    };
    // A link that leads nowhere is refused with and without --force, because writing through it
    // would create a file at a place the user did not name. A link to an existing file follows the
    // usual rule for existing names. A link of another user in a shared folder is refused even
    // with --force, although the file it points to belongs to this user.
    const Case cases[] = {
        {"dangling link", link, pointedAt, false, false, 1,
         "Die Datei „" + link + cannot + "Das Ziel ist eine Verknüpfung, die ins Leere zeigt\n", ""},
        {"dangling link, with --force", link, pointedAt, false, true, 1,
         "Die Datei „" + link + cannot + "Das Ziel ist eine Verknüpfung, die ins Leere zeigt\n", ""},
        {"link to an existing file", link, file, false, false, 1,
         "Die Datei „" + link + "“ existiert bereits; mit --force wird sie überschrieben.\n", "old"},
        {"link to an existing file, with --force", link, file, false, true, 0, "", "pw\r\npw\r\n"},
        {"another user's link in a shared folder, with --force", sharedLink, file, true, true, 1,
         "Die Datei „" + sharedLink + cannot +
             "Das Ziel ist eine Verknüpfung, die ein anderer Benutzer in einem gemeinsam genutzten Verzeichnis "
             "angelegt hat; ihr wird nicht gefolgt\n",
         "old"},
    };
    std::string unusable;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(shared);
        // remove takes away the link itself and not its target, so the order of the three paths
        // does not matter.
        for (const std::string& path : {file, link, pointedAt}) std::filesystem::remove(path);
        if (c.to == file) WriteBytes(file, "old");
        ASSERT_TRUE(std::filesystem::create_directory(shared));
        // The mode is set in a separate step because the umask would narrow it at creation. 01777
        // makes the folder like /tmp: anyone may add names, but not remove those of others.
        ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
        ASSERT_EQ(symlink(c.to.c_str(), c.link.c_str()), 0);
        // Giving a link to another user needs privileges. Where that fails, the reason is noted
        // and the remaining cases still run; lchown changes the link and not the file behind it.
        if (c.foreign && lchown(c.link.c_str(), 12345, 12345) != 0) {
            unusable += std::string("\n  ") + c.name + ": " + std::strerror(errno);
            continue;
        }
        std::vector<std::string> args = Concat(Base(), {"--seed", "1", "--stir", "1,2,3,4", "--pattern", "pw",
                                                        "--count", "2", "--output", c.link});
        if (c.force) args.push_back("--force");
        const ProcessOutcome r = RunCli(args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
        // For a dangling link this shows that no file was created at its target; for the refused
        // links to a file, that the old content is still there.
        EXPECT_EQ(FileIfAny(c.to), c.fileAfter.empty() ? std::nullopt : std::optional<std::string>(c.fileAfter));
        // The link has to survive in the successful case too: the list goes into the file behind
        // it and does not take the place of the link.
        EXPECT_TRUE(std::filesystem::is_symlink(c.link));
    }
    // Comes after the loop, so the cases that could be set up have been checked before the test is
    // reported as skipped.
    if (!unusable.empty()) GTEST_SKIP() << "cases this user cannot set up:" << unusable;
}

// Where the folder takes no new file, the list is not written over the old
// one in place (a kill would leave a mix); the message names a way out. Root
// passes the folder's permission bits, so for root the folder is made
// immutable instead.
TEST_F(CliTest, OutputIsNotWrittenInPlaceWhereTheFolderTakesNoNewFile) {
    const std::string locked = dir_ + "/locked";
    const std::string path = locked + "/list.txt";
    const std::string home = dir_ + "/home";
    ASSERT_TRUE(std::filesystem::create_directory(locked));
    ASSERT_TRUE(std::filesystem::create_directory(home));
    // Has to be written before the lock, which keeps new names out of the folder.
    WriteBytes(path, "old");

    FolderLock lock(locked);
    if (!lock.locked) GTEST_SKIP() << "the folder cannot be locked here: " << std::strerror(errno);

    // Built by hand because RunCli passes a fixed environment, and this test needs a HOME of its
    // own.
    ProcessRun run;
    run.program = CliProgram();
    run.args = Concat(Base(), {"--seed", "1", "--stir", "1,2,3,4", "--pattern", "pw", "--output", path, "--force"});
    for (const std::string& entry : CliEnvironment()) {
        // The inherited HOME is left out before the new one is added. With two entries of the same
        // name it would be open which one the program sees.
        if (entry.rfind("HOME=", 0) != 0) run.environment.push_back(entry);
    }
    run.environment.push_back("HOME=" + home);
    const ProcessOutcome r = RunProcess(run);
    EXPECT_EQ(r.exitCode, 1);
    // The message names both the folder that takes no new files and the home directory as a place
    // to go. It is compared in full, which works because HOME is known here.
    EXPECT_EQ(r.err, "Die Datei „" + path + "“ konnte nicht geschrieben werden: Zugriff verweigert. Das Verzeichnis „" +
                         locked + "“ erlaubt keine neuen Dateien; speichern Sie die Liste an einem beschreibbaren Ort, "
                                  "etwa in „" + home + "“.\n");
    EXPECT_EQ(ReadBytes(path), "old");
    // The old list is the only name left, so the failed attempt has not left a temporary file
    // behind.
    EXPECT_EQ(FileNamesIn(locked), std::vector<std::string>{"list.txt"});
}

TEST_F(CliTest, NewCodeTableFromPipedBytes) {
    const std::string oldTable = TableBytes(KnownTable());
    const std::string missingDirectory = dir_ + "/missing/new.cod";
    struct Case {
        const char* name;
        std::string path;
        std::size_t bytes;
        bool existing;  // a table is there before the run
        int exitCode;
        std::string report;  // the line after the warning
    };
    // 100 bytes are needed. 99 fail and write nothing, so an old table survives a run that breaks
    // off; more than 100 are accepted. The 200000 bytes exceed the 65536 that a Linux pipe holds
    // by default, so the program must also cope with a sender that is still writing.
    const Case cases[] = {
        {"100 bytes", dir_ + "/new.cod", 100, false, 0, "Ihre neue Codetabelle wurde erzeugt."},
        {"more than 100 bytes", dir_ + "/new.cod", 300, false, 0, "Ihre neue Codetabelle wurde erzeugt."},
        {"more bytes than a pipe holds", dir_ + "/new.cod", 200000, false, 0, "Ihre neue Codetabelle wurde erzeugt."},
        {"100 bytes over an old table", dir_ + "/new.cod", 100, true, 0, "Ihre neue Codetabelle wurde erzeugt."},
        {"99 bytes", dir_ + "/new.cod", 99, false, 1,
         "Die Eingabe endete nach 99 von 100 Tastendrücken; es wurde keine Codetabelle geschrieben."},
        {"no bytes", dir_ + "/new.cod", 0, false, 1,
         "Die Eingabe endete nach 0 von 100 Tastendrücken; es wurde keine Codetabelle geschrieben."},
        {"99 bytes keep the old table", dir_ + "/new.cod", 99, true, 1,
         "Die Eingabe endete nach 99 von 100 Tastendrücken; es wurde keine Codetabelle geschrieben."},
        {"a missing directory", missingDirectory, 100, false, 1,
         "Fehler (unbekannt): Auf die Datei konnte nicht zugegriffen werden. (" + missingDirectory +
             ": Datei oder Verzeichnis nicht gefunden)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several rows share a path, so the table of the row before has to go; otherwise a row
        // meant to have none would find one.
        std::filesystem::remove(c.path);
        if (c.existing) WriteBytes(c.path, oldTable);
        const ProcessOutcome r = RunCli({"--new-code-table", c.path, "--seed", "5"}, std::string(c.bytes, 'k'));
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        // The warning comes first and the report second, and nothing else may be printed. It
        // appears in failing runs as well, since the input is a pipe in each row.
        EXPECT_EQ(r.err, kPipeWarning + c.report + "\n");

        const std::optional<std::string> file = FileIfAny(c.path);
        if (c.exitCode != 0) {
            EXPECT_EQ(file, c.existing ? std::optional<std::string>(oldTable) : std::nullopt);
            // A failed row ends here; what follows needs a table that was written.
            continue;
        }
        ASSERT_TRUE(file.has_value());
        const std::optional<TestTable> entries = ParseTableBytes(*file);
        ASSERT_TRUE(entries.has_value()) << file->size() << " bytes";
        // Each entry has to lie between 20 and 200, both included. The values themselves are not
        // compared, only their range.
        for (std::int32_t entry : *entries) {
            EXPECT_GE(entry, 20);
            EXPECT_LE(entry, 200);
        }
        // The new table is loadable and used as written.
        const Engine engine{3, {10, 20, 30, 40}, kDefaultSet, {}};
        // A second run loads the new file, and the expected list is built from the entries parsed
        // out of that same file. If the program read them differently, the passwords would not
        // match. No settings file exists in this test, so the lengths are the defaults 6 and 16.
        const ProcessOutcome used = RunCli({"--settings", settings_, "--code-table", c.path, "--seed", "3", "--stir",
                                            "10,20,30,40", "--classes", "63", "--count", "3"});
        ASSERT_EQ(used.exitCode, 0) << used.err;
        std::string expected;
        for (const std::string& line : ExpectedList({true, 63, 6, 16, ""}, engine, *entries, 3, 1, 0)) {
            expected += ToUtf8(line) + "\n";
        }
        EXPECT_EQ(used.out, expected);
    }
}

TEST_F(CliTest, CancellingShowsThePasswordsSoFar) {
    // The signs that the run is under way, whatever the machine's load: a
    // password on stdout; with a file, the handler set and some CPU time
    // spent in the endless search since; with stdout full, the pipe too full
    // for another line.
    const auto printed = [](const ChildView& child) { return child.out.find('\n') != std::string::npos; };
    // Waits until the program has its handler in place, since a signal before that would simply
    // end it. The first look after that stores the CPU time used so far, and the condition holds
    // once 50 ms more have been spent. CPU time is used because it does not run on while a busy
    // machine keeps the process waiting.
    const auto searching = [](int signal) {
        // mutable lets the lambda keep the starting value between calls; -1 marks that none has
        // been stored yet.
        return [signal, since = -1LL](const ChildView& child) mutable {
            if (!CatchesSignal(child.pid, signal)) return false;
            const long long cpu = CpuMillis(child.pid);
            if (since < 0) since = cpu;
            return cpu - since >= 50;
        };
    };
    // A line is 99 letters and a line feed, 100 bytes. With more than 3996 of 4096 bytes unread
    // there is no room for another one, so the program is stuck in its write when the signal
    // comes.
    const auto stdoutFull = [](const ChildView& child) { return child.unreadOutput > 4096 - 100; };
    struct Case {
        const char* name;
        int signal;
        bool toFile;
        bool blocked;  // stdout full when the signal comes
        std::function<bool(const ChildView&)> when;
    };
    const Case cases[] = {
        {"SIGINT", SIGINT, false, false, printed},
        {"SIGTERM", SIGTERM, false, false, printed},
        {"SIGINT, list to a file", SIGINT, true, false, searching(SIGINT)},
        {"SIGINT while stdout is full", SIGINT, false, true, stdoutFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_ + "/cancelled.txt";
        // Without this the second run to a file would be refused, as the name would exist.
        std::filesystem::remove(path);
        // Unblocked: each password must differ in both places from all before
        // it, so at most 26 can ever be found and the run waits to be
        // cancelled. Blocked: long lines fill the pipe long before 999.
        std::vector<std::string> args = Concat(Base(), {"--seed", "1", "--stir", "5,7,9,11"});
        args = Concat(args, c.blocked ? std::vector<std::string>{"--classes", "1", "--min", "99", "--max", "99",
                                                                 "--count", "999"}
                                      : std::vector<std::string>{"--pattern", "\\01\\01", "--count", "50",
                                                                 "--window", "50", "--min-diff", "2"});
        if (c.toFile) args = Concat(args, {"--output", path});
        const ProcessOutcome r = RunCli(args, "", c.signal, c.when, c.blocked);
        // The code is 130 for SIGTERM too, not a number that depends on the signal.
        EXPECT_EQ(r.exitCode, 130) << r.err;

        const std::size_t at = r.err.find(kCancelStart);
        // These checks have to stop the test, because the positions are used below and stoi would
        // throw on an empty text.
        ASSERT_NE(at, std::string::npos) << r.err;
        const std::size_t numberAt = at + kCancelStart.size();
        const std::size_t numberEnd = r.err.find_first_not_of("0123456789", numberAt);
        ASSERT_NE(numberEnd, numberAt) << r.err;
        ASSERT_EQ(r.err.compare(numberEnd, kCancelEnd.size(), kCancelEnd), 0) << r.err;
        const int accepted = std::stoi(r.err.substr(numberAt, numberEnd - numberAt));

        // The file is split at CR LF and stdout at LF. Lines also fails on a text that ends in the
        // middle of a line, so a password cut off by the signal would be noticed.
        const std::vector<std::string> lines =
            c.toFile ? Lines(ReadBytes(path), "\r\n") : Lines(r.out, "\n");
        if (c.toFile) {
            EXPECT_EQ(r.out, "");
        }
        // The number in the message must match the lines really delivered, also when stdout was
        // full and the last ones could be written only after the signal.
        EXPECT_EQ(static_cast<int>(lines.size()), accepted);
        EXPECT_GE(accepted, 1);
        // With two letters that must both differ from all earlier passwords, each first letter can
        // be used once, hence 26. In the blocked case 999 would mean a finished run, so a
        // cancelled one has at most 998.
        EXPECT_LE(accepted, c.blocked ? 998 : 26);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            ASSERT_EQ(lines[i].size(), c.blocked ? 99u : 2u) << lines[i];
            // Each password is compared with all before it, since the window of 50 covers the
            // whole list. The long lines of the blocked case were made without a difference rule
            // and are left out.
            for (std::size_t k = 0; k < i && !c.blocked; ++k) {
                EXPECT_EQ(Differences(lines[i], lines[k]), 2) << i << " " << k;
            }
        }
    }
}

// The number after `label` in a text, read with either decimal sign.
double NumberAfter(const std::string& text, const std::string& label) {
    const std::size_t at = text.find(label);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no \"" << label << "\" in\n" << text;
        // A value no estimate gives, so the caller's comparison fails as well rather than passing
        // by chance.
        return -1;
    }
    std::string number = text.substr(at + label.size(), text.find_first_not_of("0123456789.,", at + label.size()) -
                                                              (at + label.size()));
    // Turns "71,9" into 71.9. In JSON the comma that ends a field is picked up too: "71.93,"
    // becomes "71.93." and stod stops at the second point.
    std::replace(number.begin(), number.end(), ',', '.');
    return std::stod(number);
}

TEST_F(CliTest, StrengthIsTheEngineEstimateOfTheRunsRequest) {
    UseSettings("[Einstellungen]\r\nOption=1\r\nKleinbuchstaben=1\r\nZahlen=0\r\nGrossbuchstaben=0\r\nMin=9\r\n"
                "Max=9\r\nSonderzeichen_Auswahl=#*\r\n[Vorlagen]\r\nName1=Bank\r\nMuster1=\\32\\01$03$02\r\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        PasswordRequest request;  // what the run would build from
        std::string specialChars;
        UmlautPolicyData policy;
    };
    // In the second row the lengths come from two places: 12 from the command line and 9 from the
    // settings, so the minimum lies above the maximum and must be passed on like that. The set
    // "!!?" holds a repeated character, which the estimate has to see as given.
    const Case cases[] = {
        {"the settings file", {}, Options(kLowercase, 9, 9), "#*", {}},
        {"options over the settings", {"--classes", "53", "--min", "12", "--special-chars", "!!?", "--umlaut-policy", "lower"},
         Options(53, 12, 9), "!!?", {true, false}},
        {"a template", {"--template", "Bank"}, Pattern("\\32\\01$03$02"), "#*", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StrengthEstimate expected;
        {
            // The inner block ends the guard's life before the program is started and before the
            // next case sets the globals again.
            const EngineStateGuard engineState;
            for (int i = 0; i < kCodeTableSize; ++i) CodeTable[i] = KnownTable()[static_cast<std::size_t>(i)];
            SpecialCharSet = c.specialChars;
            UmlautPolicy = c.policy;
            expected = EstimateStrength(c.request);
        }

        const ProcessOutcome text = RunCli(Concat(Base(), Concat(c.args, {"--strength"})));
        EXPECT_EQ(text.exitCode, 0) << text.err;
        EXPECT_EQ(text.err, "");
        EXPECT_EQ(text.out, DescribeStrength(expected));
        // Here the format is joined with an equals sign; the next test gives it as a separate
        // argument, and both forms have to work.
        const ProcessOutcome json = RunCli(Concat(Base(), Concat(c.args, {"--strength=json"})));
        EXPECT_EQ(json.exitCode, 0) << json.err;
        EXPECT_EQ(json.out, StrengthJson(expected));
    }
}

TEST_F(CliTest, StrengthShowsTheThreeNumbersAsTextAndJson) {
    // Classes 35 are lowercase, uppercase and digits, 62 characters. 16 of them give 16 times
    // log2(62) = 16 times 5.954, about 95.3 bits, which is the figure expected for the choice. The
    // generator allows 71.9 bits, less than that, so it is the limit and also the strength shown.
    const std::vector<std::string> request = Concat(Base(), {"--classes", "35", "--min", "16", "--max", "16"});
    const ProcessOutcome text = RunCli(Concat(request, {"--strength"}));
    ASSERT_EQ(text.exitCode, 0) << text.err;
    for (const char* shown : {"Geschätzte Stärke: 71,9 Bit", "Auswahl: 95,3 Bit", "Zufallsgenerator: 71,9 Bit",
                              "Zeichenwahl, gemessen: ", "Begrenzt durch den Zufallsgenerator"}) {
        EXPECT_NE(text.out.find(shown), std::string::npos) << shown << "\n" << text.out;
    }

    const ProcessOutcome json = RunCli(Concat(request, {"--strength", "json"}));
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out.rfind("{\n", 0), 0u) << json.out;
    EXPECT_EQ(json.out.substr(json.out.size() - 2), "}\n");
    EXPECT_NE(json.out.find("\"limit\": \"generator\","), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"samples_per_class_set\": 200000,"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("{\"flags\": 35, \"distinct\": 62, \"observed\": 62,"), std::string::npos) << json.out;
    // The same numbers, to two decimals there and one here.
    const std::pair<const char*, const char*> fields[] = {
        {"\"choice_bits\": ", "Auswahl: "},
        {"\"picker_min_entropy_bits\": ", "Zeichenwahl, gemessen: "},
        {"\"picker_shannon_bits\": ", "Bit Min-Entropie, "},
        {"\"generator_bits\": ", "Zufallsgenerator: "},
        {"\"strength_bits\": ", "Geschätzte Stärke: "},
    };
    for (const auto& [key, label] : fields) {
        SCOPED_TRACE(key);
        // The text is rounded to tenths and the JSON to hundredths, so the two differ by a whole
        // number of hundredths, at most 0.05. The extra 0.0001 absorbs the error of binary
        // fractions.
        EXPECT_NEAR(NumberAfter(json.out, key), NumberAfter(text.out, label), 0.0501);
    }

    // Windows-1252 on request, like the passwords.
    const ProcessOutcome raw = RunCli(Concat(request, {"--strength", "--encoding", "cp1252"}));
    EXPECT_EQ(raw.exitCode, 0) << raw.err;
    EXPECT_EQ(raw.out.rfind("Gesch\xE4tzte St\xE4rke: 71,9 Bit\n", 0), 0u) << raw.out;
    // C3 is the lead byte of the umlauts in UTF-8. If it turned up, part of the text would have
    // escaped the conversion.
    EXPECT_EQ(raw.out.find('\xC3'), std::string::npos) << raw.out;
}

TEST_F(CliTest, StrengthIsRefusedWhereARunIs) {
    const std::string noClass = "Sie müssen mindestens einen Zeichen-Typ angeben!\n";
    struct Case {
        const char* name;
        std::optional<std::string> settings;
        bool table;
        std::vector<std::string> args;
        int exitCode;
        std::string err;  // its start
    };
    // The codes follow those of an ordinary run: 2 for a request that makes no sense, 1 for a
    // table that cannot be used. --strength also excludes --output and --list-templates, since it
    // makes no list.
    const Case cases[] = {
        {"settings without a class", "[Einstellungen]\r\nKleinbuchstaben=0\r\nZahlen=0\r\nGrossbuchstaben=0\r\n",
         true, {}, 2, noClass},
        {"pattern mode without a pattern", "[Einstellungen]\r\nOption=0\r\n", true, {}, 2,
         "Sie haben noch kein Passwort-Muster angegeben!\n"},
        {"an unknown template", {}, true, {"--template", "Bank"}, 2, "Es gibt keine Vorlage mit dem Namen „Bank“."},
        {"no code table", {}, false, {}, 1, kNoTable},
        {"another kind of output", {}, true, {"--strength=xml"}, 2, "--strength erwartet text, json oder keinen Wert.\n"},
        {"a list file", {}, true, {"--output", dir_ + "/list.txt"}, 2,
         "--strength und --output schließen einander aus: Mit --strength wird nichts erzeugt, nur die Stärke "
         "geschätzt.\n"},
        {"listing templates", {}, true, {"--list-templates"}, 2, "--strength und --list-templates schließen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseSettings(c.settings);
        // The case without a table must not find the one from SetUp or from the case before.
        std::filesystem::remove(table_);
        if (c.table) WriteBytes(table_, TableBytes(KnownTable()));
        const ProcessOutcome r = RunCli(Concat(Base(), Concat({"--strength"}, c.args)));
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.out, "");
        // The expected text is cut to its beginning in some rows, so as much of stderr is compared
        // as the row gives.
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
    }
}

TEST_F(CliTest, HelpIsGermanAndNamesEveryOption) {
    // Runs without the usual paths, so help must not depend on a settings file or a code table
    // named by the caller.
    const ProcessOutcome r = RunCli({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("Aufruf: velkoran-cli", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("Rückgabewerte"), std::string::npos);
    // A new option has to be added to this list by hand; the test cannot notice one that is
    // missing both here and in the help text.
    for (const char* option : {"--classes", "--min", "--max", "--pattern", "--template", "--list-templates", "--seed",
                               "--stir", "--code-table", "--special-chars", "--umlaut-policy", "--settings",
                               "--new-code-table", "--strength", "--count", "--window", "--min-diff", "--label",
                               "--start", "--step", "--encoding", "--output", "--force", "--help", "--version"}) {
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    }
}

}  // namespace
