/*
 * Checks the password list run and its helpers: difference counting, capping of the settings, line
 * labels and calendar arithmetic. A run reaches the test through its hooks: it hands over lines
 * and passwords, gives the event loop a turn after every candidate and asks whether to cancel. One
 * helper records these calls and cancels after a set number of turns; the other uses the turns to
 * dictate the next candidate. Generator, code table and stir values are global, so the fixture
 * gives them fixed values before each test.
 */
#include "lists/ListGenerator.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "EngineStateGuard.h"
#include "Requests.h"
#include "engine/CodeTable.h"
#include "engine/RandomSource.h"

namespace {

// Gives day-first dates and 24-hour times. The date function takes days since 1 January 1970, the
// time function seconds since midnight: for 84600, 84600 / 3600 = 23 and 1410 % 60 = 30 give
// 23:30:00.
LabelFormatters IsoFormatters() {
    LabelFormatters f;
    f.date = [](std::int64_t day) {
        std::int64_t y = 0;
        int m = 0, d = 0;
        CivilFromDays(day, y, m, d);
        char text[32];
        // The cast is needed because %lld expects a long long, whatever type std::int64_t is on
        // the platform.
        std::snprintf(text, sizeof text, "%02d.%02d.%04lld", d, m, static_cast<long long>(y));
        return std::string(text);
    };
    f.timeOfDay = [](std::int64_t s) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(s / 3600),
                      static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
        return std::string(text);
    };
    return f;
}

// Reads each label before advancing, so the first one is the start value itself. The result also
// serves as the expected prefix of the lines of a whole run.
std::vector<std::string> Labels(const ListLabel& label, int n) {
    LabelSequence sequence(label, IsoFormatters());
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        out.push_back(sequence.Current());
        sequence.Advance();
    }
    return out;
}

// Collects the lines and stops a run once the event loop has had a number
// of turns (one after every candidate, one more after every accepted line).
struct Recorder {
    std::vector<std::string> lines;
    std::vector<std::string> passwords;
    std::vector<std::string> progress;
    long long turns = 0;
    // Negative means never cancel, 0 means cancel at the first question. As an accepted line adds
    // a turn of its own, this is no plain limit on candidates: 10 candidates with 3 accepted make
    // 13 turns.
    long long cancelAfterTurns = -1;

    // The lambdas keep a pointer to this recorder, so it has to stay alive and in place until the
    // run has returned.
    ListRunHooks Hooks() {
        ListRunHooks hooks;
        hooks.appendLine = [this](const std::string& line) { lines.push_back(line); };
        hooks.passwordAccepted = [this](const std::string& password) {
            // Right after its own line, before anything else of the run.
            EXPECT_EQ(passwords.size() + 1, lines.size());
            passwords.push_back(password);
        };
        hooks.processEvents = [this] { ++turns; };
        hooks.cancelRequested = [this] { return cancelAfterTurns >= 0 && turns >= cancelAfterTurns; };
        hooks.progress = [this](int accepted, int count, int percent) {
            progress.push_back(std::to_string(percent) + " " + std::to_string(accepted) + "/" +
                               std::to_string(count));
        };
        hooks.formatters = IsoFormatters();
        return hooks;
    }
};

// Feeds a run the one-character candidates of a script, in order. With the
// stir values at 0 a pick takes the first candidate, so the pattern "\04"
// yields the first special character; the turn of the event loop right after
// each candidate sets the special characters for the next one. A run that
// asks for more candidates than the script holds is cancelled.
struct ScriptedCandidates {
    std::string script;
    std::vector<std::string> lines;
    // Candidates finished so far, which is also the script index of the next one.
    std::size_t built = 0;
    bool appendedSinceTurn = false;

    explicit ScriptedCandidates(std::string candidates) : script(std::move(candidates)) {
        // Replaces the fixture's stir values, which would move the picks away from the first
        // candidate. The first character is set here too, because the hook that sets the others
        // runs only after a candidate has been built.
        StirState::Reset();
        SpecialCharSet = script.substr(0, 1);
    }

    ListRunHooks Hooks() {
        ListRunHooks hooks;
        hooks.appendLine = [this](const std::string& line) {
            lines.push_back(line);
            appendedSinceTurn = true;
        };
        hooks.processEvents = [this] {
            // Without this branch an accepted line would count as a second candidate and skip a
            // script character. With the script "ab", the turn after a sets built to 1 and selects
            // b; the turn after a's line changes nothing.
            if (appendedSinceTurn) {  // the turn after an accepted line
                appendedSinceTurn = false;
                return;
            }
            ++built;
            if (built < script.size()) SpecialCharSet = script.substr(built, 1);
        };
        // Greater, not equal: after the last scripted candidate built equals the size, and the run
        // must still be able to judge and accept it. Only one candidate more cancels.
        hooks.cancelRequested = [this] { return built > script.size(); };
        return hooks;
    }
};

class ListGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        RandomSource::Seed(2024);
        // The remainder lies in 0 to 180, so the entries lie in 20 to 200; the first ones are 20,
        // 91, 162 and 52.
        for (int i = 0; i < kCodeTableSize; ++i) CodeTable[i] = 20 + (i * 71) % 181;
        StirState::counter1 = 3;
        StirState::value1 = 617;
        StirState::counter2 = 88;
        StirState::value2 = 5;
    }

    EngineStateGuard engineState;
};

TEST_F(ListGeneratorTest, CountDifferencesComparesWithinTheShorterLength) {
    struct DiffCase { std::string a, b; int expected; };
    // Bytes are compared place by place and with regard to case. "abc" against "abcdef" gives 0,
    // because the extra tail is not counted.
    const DiffCase cases[] = {
        {"abc", "abd", 1}, {"abc", "ABC", 3}, {"abc", "abcdef", 0}, {"", "xyz", 0}, {"\xE4x", "\xC4x", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CountDifferences(c.a, c.b), c.expected) << c.a << " / " << c.b;
        // The swapped order must give the same count, whichever string is the longer one.
        EXPECT_EQ(CountDifferences(c.b, c.a), c.expected) << c.b << " / " << c.a;
    }
}

TEST_F(ListGeneratorTest, CapsMinimumDifferencesAtWhatTheSettingsDeliver) {
    struct CapCase { const char* name; PasswordRequest request; int m; int expected; };
    // Options are capped at the shortest possible length, patterns at their number of variable
    // elements. Literals are the same in every password and can never add a difference: in
    // "\01AAA$02" only two elements vary, so 5 becomes 2. The code $00 yields a plain $ and counts
    // as a literal too.
    const CapCase cases[] = {
        {"options: shortest length", Options(63, 6, 16), 10, 6},
        {"options: one above the length", Options(63, 6, 16), 7, 6},
        {"options: at the length", Options(63, 6, 16), 6, 6},
        {"options: below the length", Options(63, 6, 16), 4, 4},
        {"options: swapped lengths use the shorter", Options(63, 12, 4), 10, 4},
        {"pattern: two elements", Pattern("\\01AAA$02"), 5, 2},
        {"pattern: one above the elements", Pattern("\\01AAA$02"), 3, 2},
        {"pattern: at the elements", Pattern("\\01AAA$02"), 2, 2},
        {"pattern: digits are no literal", Pattern("\\10\\20"), 5, 2},
        {"pattern: literals only", Pattern("\\00$00"), 3, 0},
        {"pattern: empty", Pattern(""), 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CapMinimumDifferences(c.request, c.m), c.expected);
    }
}

TEST_F(ListGeneratorTest, CapsWindowAtTheCount) {
    struct WindowCase {
        int count;
        int window;
        int expected;
    };
    // The smaller value wins. The limit is the count itself, not the count minus one: 5 with 10
    // gives 5, although the fifth line has only four before it.
    const WindowCase cases[] = {
        {5, 10, 5}, {5, 6, 5}, {5, 5, 5}, {5, 4, 4}, {999, 999, 999}, {1, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CapWindow(c.count, c.window), c.expected) << "count " << c.count << ", N " << c.window;
    }
}

// With M = 1, a one-character candidate is rejected exactly when it equals
// one of the passwords compared with. Each script accepts N different
// passwords, then offers the one N back (rejected), a new one, the newest
// again (rejected, one back) and the first once more, now N + 1 back and
// outside the window (accepted).
TEST_F(ListGeneratorTest, WindowCoversExactlyTheLastNPasswords) {
    for (int window : {1, 2, 5}) {
        SCOPED_TRACE("N = " + std::to_string(window));
        std::string first(static_cast<std::size_t>(window), ' ');
        // All letters differ, and being lower case none of them equals the Z added below.
        for (int i = 0; i < window; ++i) first[static_cast<std::size_t>(i)] = static_cast<char>('a' + i);
        // For N = 2 the script is "abaZZa": a and b pass, a fails two back, Z passes, Z fails one
        // back, and the last a passes, since only b and Z are still compared. That makes four
        // lines out of six attempts.
        ScriptedCandidates scripted(first + "aZZa");
        ListRunParams params;
        params.request = Pattern("\\04");
        params.count = window + 2;
        params.window = window;
        params.minDifferences = 1;
        const ListRunResult result = RunPasswordList(params, scripted.Hooks());

        EXPECT_EQ(result.outcome, ListRunOutcome::Complete);
        EXPECT_EQ(result.attempts, window + 4);
        std::vector<std::string> expected;
        for (char c : first + "Za") expected.push_back(std::string(1, c) + "\r\n");
        EXPECT_EQ(scripted.lines, expected);
    }
}

TEST_F(ListGeneratorTest, LabelsOfEveryKind) {
    struct LabelCase { const char* name; ListLabel label; std::vector<std::string> expected; };
    // Weekdays run from 1 for Montag to 7 for Sonntag, padded to the ten letters of Donnerstag.
    // Their step works modulo 7, so 8 moves on by one day. Times step in hours, from a start in
    // seconds that may include a date.
    const LabelCase cases[] = {
        {"none", {ListLabelKind::None, 0, 1}, {"", "", ""}},
        {"numbered from 0 by 5", {ListLabelKind::Numbered, 0, 5}, {"0: ", "5: ", "10: "}},
        {"weekdays wrap after Sonntag", {ListLabelKind::Weekday, 7, 1}, {"Sonntag   : ", "Montag    : ", "Dienstag  : "}},
        {"weekday step 7 repeats", {ListLabelKind::Weekday, 7, 7}, {"Sonntag   : ", "Sonntag   : ", "Sonntag   : "}},
        {"weekday step 8 acts like 1", {ListLabelKind::Weekday, 3, 8}, {"Mittwoch  : ", "Donnerstag: ", "Freitag   : "}},
        {"dates by two days over a month end", {ListLabelKind::Date, DaysFromCivil(2024, 2, 27), 2},
         {"27.02.2024: ", "29.02.2024: ", "02.03.2024: "}},
        {"time rolls over midnight", {ListLabelKind::Time, DaysFromCivil(2026, 12, 16) * 86400 + 23 * 3600 + 1800, 1},
         {"23:30:00: ", "00:30:00: ", "01:30:00: "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Labels(c.label, 3), c.expected);
    }
}

TEST_F(ListGeneratorTest, TimeLabelsDoNotDriftOverManySteps) {
    const ListLabel label{ListLabelKind::Time, 23 * 3600 + 1800, 7};
    const std::vector<std::string> labels = Labels(label, 999);
    // Without the hour, the text must be the same in all 999 labels. A step kept as a rounded
    // fraction of a day would show here as soon as minutes or seconds moved.
    for (const std::string& text : labels) ASSERT_EQ(text.substr(2), ":30:00: ");
}

TEST_F(ListGeneratorTest, WithoutRuleEveryFirstCandidateIsAccepted) {
    // Either value at 0 turns the comparison off, whatever the other says. Ten one-digit passwords
    // cannot fill 30 lines without repeats, so 30 attempts for 30 lines show that repeats pass.
    for (auto [window, m] : {std::pair{0, 5}, std::pair{5, 0}}) {
        Recorder recorder;
        ListRunParams params;
        params.request = Options(kDigits, 1, 1);
        params.count = 30;
        params.window = window;
        params.minDifferences = m;
        const ListRunResult result = RunPasswordList(params, recorder.Hooks());
        EXPECT_EQ(result.outcome, ListRunOutcome::Complete);
        EXPECT_EQ(result.attempts, 30);
        EXPECT_EQ(recorder.lines.size(), 30u);
    }
}

TEST_F(ListGeneratorTest, LinesAreLabelPasswordAndCrLf) {
    Recorder recorder;
    ListRunParams params;
    params.request = Pattern("ab$00");
    params.count = 3;
    // The pattern yields the same "ab$" every time, so a comparison with earlier passwords must be
    // off for the run to finish.
    params.window = 0;
    params.label = {ListLabelKind::Numbered, 1, 1};
    RunPasswordList(params, recorder.Hooks());
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"1: ab$\r\n", "2: ab$\r\n", "3: ab$\r\n"}));
    // Percentages are truncated: 200 / 3 gives 66, not 67.
    EXPECT_EQ(recorder.progress, (std::vector<std::string>{"33 1/3", "66 2/3", "100 3/3"}));
}

TEST_F(ListGeneratorTest, AcceptedPasswordsKeepTheDifferenceRule) {
    Recorder recorder;
    ListRunParams params;
    params.request = Options(kDigits, 3, 3);
    params.count = 40;
    params.window = 5;
    params.minDifferences = 2;
    const ListRunResult result = RunPasswordList(params, recorder.Hooks());
    ASSERT_EQ(result.outcome, ListRunOutcome::Complete);
    EXPECT_GT(result.attempts, 40);  // three digits, two must differ: some are thrown away
    for (std::size_t i = 0; i < recorder.lines.size(); ++i) {
        // The second bound keeps the index from running past the first line. Comparing whole lines
        // is enough, as the equal CRLF at the end adds no difference.
        for (std::size_t back = 1; back <= 5 && back <= i; ++back) {
            ASSERT_GE(CountDifferences(recorder.lines[i], recorder.lines[i - back]), 2) << i << " vs " << i - back;
        }
    }
}

TEST_F(ListGeneratorTest, EachAcceptedPasswordIsHandedOverAloneAfterItsLine) {
    struct AcceptedCase {
        const char* name;
        PasswordRequest request;
        int count;
        int window;
        int minDifferences;
        ListLabel label;
        long long cancelAfterTurns;
        ListRunOutcome outcome;
    };
    // Covers a run with rejections, one without a rule and one that is cut short, since lines and
    // passwords have to stay paired in each.
    const AcceptedCase cases[] = {
        {"numbered, candidates thrown away", Options(kDigits, 3, 3), 20, 5, 2, {ListLabelKind::Numbered, 7, 3}, -1,
         ListRunOutcome::Complete},
        {"weekdays, umlauts", Pattern("\\16\\16-\\02"), 20, 0, 0, {ListLabelKind::Weekday, 6, 1}, -1,
         ListRunOutcome::Complete},
        // Two letters that differ in both places from all before: 26 at most.
        {"no label, cancelled", Pattern("\\01\\01"), 30, 30, 2, {}, 4000, ListRunOutcome::Cancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        recorder.cancelAfterTurns = c.cancelAfterTurns;
        ListRunParams params;
        params.request = c.request;
        params.count = c.count;
        params.window = c.window;
        params.minDifferences = c.minDifferences;
        params.label = c.label;
        const ListRunResult result = RunPasswordList(params, recorder.Hooks());
        EXPECT_EQ(result.outcome, c.outcome);
        // Keeps the checks below from passing on a run that accepted nothing.
        ASSERT_GT(result.accepted, 0);
        ASSERT_EQ(recorder.passwords.size(), static_cast<std::size_t>(result.accepted));
        ASSERT_EQ(recorder.lines.size(), recorder.passwords.size());
        // The labels are rebuilt apart from the run. A password handed over with its label, or a
        // label used up by a rejected candidate, would break the equality below.
        const std::vector<std::string> labels = Labels(c.label, result.accepted);
        for (std::size_t i = 0; i < recorder.lines.size(); ++i) {
            EXPECT_EQ(recorder.lines[i], labels[i] + recorder.passwords[i] + "\r\n") << i;
        }
        // The thrown away are not handed over.
        if (c.minDifferences > 0) {
            EXPECT_GT(result.attempts, result.accepted);
        }
    }
}

TEST_F(ListGeneratorTest, HistoryComparesWholePasswords) {
    // Candidates differ only behind position 99; cut entries would reject all.
    Recorder recorder;
    // Bounds the run: if every candidate after the first were rejected, it would otherwise never
    // end.
    recorder.cancelAfterTurns = 20000;
    ListRunParams params;
    // The 120 fixed characters put the only variable one at index 120, so with M = 1 a candidate
    // passes exactly when that character differs from the one in the password before.
    params.request = Pattern(std::string(120, 'x') + "\\02");
    params.count = 5;
    params.window = 1;
    params.minDifferences = 1;
    const ListRunResult result = RunPasswordList(params, recorder.Hooks());
    EXPECT_EQ(result.outcome, ListRunOutcome::Complete);
}

TEST_F(ListGeneratorTest, UnsatisfiableRunEndsOnlyByCancel) {
    Recorder recorder;
    recorder.cancelAfterTurns = 6000;
    ListRunParams params;
    // With M = 2, each pair must differ from all earlier ones in both places, so a first letter
    // can be used only once and 26 letters allow at most 26 lines. The 50 wanted are out of reach,
    // and the run keeps trying until the 6000 turns are used up.
    params.request = Pattern("\\01\\01");
    params.count = 50;
    params.window = 50;
    params.minDifferences = 2;
    const ListRunResult result = RunPasswordList(params, recorder.Hooks());
    EXPECT_EQ(result.outcome, ListRunOutcome::Cancelled);
    EXPECT_LE(result.accepted, 26);
    EXPECT_GT(result.accepted, 0);
    EXPECT_EQ(recorder.lines.size(), static_cast<std::size_t>(result.accepted));
    EXPECT_EQ(CancelledListMessage(result.accepted),
              "Sie haben die Erzeugung der Passwortliste abgebrochen. Es wurden bis jetzt " +
                  std::to_string(result.accepted) + " Passwörter erzeugt, diese werden angezeigt.");
}

TEST_F(ListGeneratorTest, CancelBeforeTheFirstPasswordAcceptsNothing) {
    Recorder recorder;
    // Zero turns already reach a limit of 0, so the first question is answered with yes.
    recorder.cancelAfterTurns = 0;
    ListRunParams params;
    params.count = 10;
    const ListRunResult result = RunPasswordList(params, recorder.Hooks());
    EXPECT_EQ(result.outcome, ListRunOutcome::Cancelled);
    EXPECT_EQ(result.accepted, 0);
    EXPECT_TRUE(recorder.lines.empty());
}

TEST_F(ListGeneratorTest, DateLabelsEndTheRunAtTheCalendarsLastDay) {
    Recorder recorder;
    ListRunParams params;
    params.request = Options(kDigits, 4, 4);
    params.count = 10;
    // The 29th, 30th and 31st each get a line. The fourth would need 1 January 10000, so a run for
    // ten ends with three.
    params.label = {ListLabelKind::Date, DaysFromCivil(9999, 12, 29), 1};
    const ListRunResult result = RunPasswordList(params, recorder.Hooks());
    EXPECT_EQ(result.outcome, ListRunOutcome::LabelOutOfRange);
    EXPECT_EQ(result.accepted, 3);
    ASSERT_EQ(recorder.lines.size(), 3u);
    EXPECT_EQ(recorder.lines[2].substr(0, 12), "31.12.9999: ");
    EXPECT_EQ(LabelOutOfRangeMessage(3),
              "Das Datum der nächsten Zeile läge nach dem 31.12.9999, dem letzten Tag des Kalenders. Die Liste "
              "endet mit den 3 Passwörtern, die bis hierher erzeugt wurden.");

    // The last day itself still carries a line.
    Recorder last;
    // Same start, but now the 31st is the last line wanted. No further label is needed, so the run
    // completes.
    params.count = 3;
    EXPECT_EQ(RunPasswordList(params, last.Hooks()).outcome, ListRunOutcome::Complete);
}

TEST_F(ListGeneratorTest, EmptyChoicesRefuseTheRun) {
    // An empty pattern and an empty selection of characters leave nothing to pick from. The run
    // must give the same reason as RefusalOf and hand over no line.
    for (const PasswordRequest& request : {Pattern(""), Options(0, 6, 16)}) {
        Recorder recorder;
        ListRunParams params;
        params.request = request;
        params.count = 3;
        const ListRunResult result = RunPasswordList(params, recorder.Hooks());
        EXPECT_EQ(result.outcome, ListRunOutcome::Refused);
        EXPECT_STREQ(result.refusal, RefusalOf(request));
        EXPECT_TRUE(recorder.lines.empty());
    }
}

TEST_F(ListGeneratorTest, CalendarHelpersRoundTrip) {
    EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
    // 30 years of 365 days plus 7 leap days make 10957; January and February of 2000 add 31 + 29.
    EXPECT_EQ(DaysFromCivil(2000, 3, 1), 11017);
    // The days reach from before 1970 to far beyond the year 9999, so the helpers themselves are
    // not bound by the limit that ends date labels.
    for (std::int64_t day : {-719468LL, -1LL, 0LL, 19000LL, 32000LL * 998 + 20000}) {
        std::int64_t y = 0;
        int m = 0, d = 0;
        CivilFromDays(day, y, m, d);
        EXPECT_EQ(DaysFromCivil(y, m, d), day);
    }
}

}  // namespace
