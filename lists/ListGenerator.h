#pragma once
// Password lists: up to 999 passwords built like single ones, each line with
// an optional label, and a difference rule that throws away candidates too
// similar to the last N accepted ones. Free of any window: the list dialog
// and the command line drive it through the hooks below.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Builder.h"

// The three numbers of a list run, kept for the whole program run and in
// section "Listen" of the settings file.
struct ListSettingsData {
    std::int32_t count = 1;           // "Anzahl": 1..999
    std::int32_t window = 1;          // "Vergleich": N, 0..999
    std::int32_t minDifferences = 0;  // "Unterschiede": M, 0..99
};
extern ListSettingsData ListSettings;

inline constexpr int kListCountMin = 1;
inline constexpr int kListCountMax = 999;
inline constexpr int kListWindowMax = 999;
inline constexpr int kListMinDifferencesMax = 99;
inline constexpr int kLabelStartMax = 32000;
inline constexpr int kLabelStepMin = 1;
inline constexpr int kLabelStepMax = 32000;

// How many positions within the shorter length hold different bytes.
int CountDifferences(std::string_view a, std::string_view b);

// The most positions in which two passwords of the request can differ: the
// shortest length in options mode, the number of drawing escapes in pattern
// mode. M above it could never be met.
int MaximumDifferences(const PasswordRequest& request);

// M capped by MaximumDifferences, N capped by the count.
int CapMinimumDifferences(const PasswordRequest& request, int minDifferences);
int CapWindow(int count, int window);

enum class ListLabelKind { None, Numbered, Weekday, Date, Time };

// Weekday names padded to ten characters, index 1 = Montag .. 7 = Sonntag.
const char* WeekdayLabelName(int weekday);

struct ListLabel {
    ListLabelKind kind = ListLabelKind::None;
    // Numbered: the number; Weekday: 1..7; Date: days since 1970-01-01;
    // Time: seconds since 1970-01-01 (only the time of day shows).
    std::int64_t start = 0;
    std::int32_t step = 1;  // 1, days or hours
};

// Regional formatting is the front end's: both receive the running value.
struct LabelFormatters {
    std::function<std::string(std::int64_t day)> date;              // short date
    std::function<std::string(std::int64_t secondOfDay)> timeOfDay;  // long time
};

// Date labels stay within the calendar of the date picker: 0001-01-01 to
// 9999-12-31. Numbers, weekdays and times of day never leave their range.
inline constexpr std::int64_t kFirstLabelDay = -719162;  // 0001-01-01
inline constexpr std::int64_t kLastLabelDay = 2932896;   // 9999-12-31

// The running label of one run; advances after every accepted line.
class LabelSequence {
public:
    LabelSequence(const ListLabel& label, LabelFormatters formatters);
    std::string Current() const;  // the label text, ": " included; empty for None
    // False when the current label lies outside the calendar: no line may
    // carry it.
    bool InRange() const;
    void Advance();

private:
    ListLabel label_;
    std::int64_t value_;
    LabelFormatters formatters_;
};

struct ListRunParams {
    PasswordRequest request;
    int count = 1;
    int window = 1;          // N, already capped
    int minDifferences = 0;  // M, already capped
    ListLabel label;
};

// What the run asks of its front end. Only appendLine is required.
struct ListRunHooks {
    std::function<void(const std::string& line)> appendLine;  // label + password + CR LF
    // The password of the line just appended, alone.
    std::function<void(const std::string& password)> passwordAccepted;
    // The event loop's turn, after every candidate and every accepted line.
    std::function<void()> processEvents;
    std::function<bool()> cancelRequested;
    std::function<void(int accepted, int count, int percent)> progress;
    LabelFormatters formatters;
};

// Refused: nothing to build from. LabelOutOfRange: the next line's date would
// leave the calendar; the lines so far stand.
enum class ListRunOutcome { Complete, Cancelled, Refused, LabelOutOfRange };

struct ListRunResult {
    ListRunOutcome outcome = ListRunOutcome::Complete;
    int accepted = 0;
    const char* refusal = nullptr;  // the message of a refused run
    long long attempts = 0;         // candidates built, accepted or not
};

// Builds candidates until `count` are accepted or the front end cancels.
// An unsatisfiable rule keeps trying, as the user asked; cancelling ends it.
ListRunResult RunPasswordList(const ListRunParams& params, const ListRunHooks& hooks);

// The message of a cancelled run, "%d" filled in (UTF-8).
std::string CancelledListMessage(int accepted);

// The message of a run that ended at the calendar's last day (UTF-8).
std::string LabelOutOfRangeMessage(int accepted);

// Calendar helpers for date labels (proleptic Gregorian, days since 1970-01-01).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day);
void CivilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day);
// A day as the messages quote it: "31.12.9999", or "9999-12-31" where the
// command line takes it in that form.
std::string GermanDateText(std::int64_t days);
std::string IsoDateText(std::int64_t days);
