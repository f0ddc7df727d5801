/*
 * Builds a list of passwords by drawing candidates until enough have passed the difference rule,
 * and hands each accepted one to the front end as a labelled line. RunPasswordList owns the loop:
 * the history of accepted passwords decides whether a candidate is kept, and a LabelSequence
 * supplies the line's prefix and moves on only after an accepted line. Event handling, cancelling
 * and output go through the hooks. The calendar functions at the end turn day numbers into dates
 * and back for the messages.
 */
#include "lists/ListGenerator.h"

#include <algorithm>
#include <cstdio>

ListSettingsData ListSettings;

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kSecondsPerHour = 3600;

constexpr const char* kWeekdayLabels[7] = {
    "Montag    ", "Dienstag  ", "Mittwoch  ", "Donnerstag",
    "Freitag   ", "Samstag   ", "Sonntag   ",
};

// The % operator keeps the sign of `a`, so times before 1970 need the correction: -3600 seconds
// gives 82800, which is 23:00 of the day before. `b` must be positive.
std::int64_t FloorMod(std::int64_t a, std::int64_t b) {
    const std::int64_t r = a % b;
    return r < 0 ? r + b : r;
}

}  // namespace

int CountDifferences(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    int differences = 0;
    // Bytes beyond the shorter length are ignored, so "abc" and "abcd" count as 0 differences.
    for (std::size_t i = 0; i < n; ++i) differences += a[i] != b[i];
    return differences;
}

int MaximumDifferences(const PasswordRequest& request) {
    if (request.optionsMode) return std::min(request.minimum, request.maximum);
    return CountDynamicElements(request.pattern);
}

int CapMinimumDifferences(const PasswordRequest& request, int minDifferences) {
    return std::min(minDifferences, MaximumDifferences(request));
}

int CapWindow(int count, int window) { return std::min(window, count); }

const char* WeekdayLabelName(int weekday) {
    if (weekday < 1 || weekday > 7) return "";
    return kWeekdayLabels[weekday - 1];
}

LabelSequence::LabelSequence(const ListLabel& label, LabelFormatters formatters)
    : label_(label), value_(label.start), formatters_(std::move(formatters)) {}

std::string LabelSequence::Current() const {
    switch (label_.kind) {
        case ListLabelKind::None:
            return {};
        case ListLabelKind::Numbered:
            return std::to_string(value_) + ": ";
        case ListLabelKind::Weekday:
            return std::string(WeekdayLabelName(static_cast<int>(value_))) + ": ";
        case ListLabelKind::Date:
            return (formatters_.date ? formatters_.date(value_) : std::to_string(value_)) + ": ";
        case ListLabelKind::Time: {
            // The running value keeps growing across midnight; it is folded into 0..86399 only
            // here.
            const std::int64_t second = FloorMod(value_, kSecondsPerDay);
            return (formatters_.timeOfDay ? formatters_.timeOfDay(second) : std::to_string(second)) + ": ";
        }
    }
    return {};
}

bool LabelSequence::InRange() const {
    return label_.kind != ListLabelKind::Date || (value_ >= kFirstLabelDay && value_ <= kLastLabelDay);
}

void LabelSequence::Advance() {
    switch (label_.kind) {
        case ListLabelKind::None:
            break;
        case ListLabelKind::Numbered:
        case ListLabelKind::Date:
            value_ += label_.step;
            break;
        case ListLabelKind::Weekday:
            // Step 3 from Samstag (6) gives 9, which wraps to 2, Dienstag.
            value_ += label_.step;
            while (value_ > 7) value_ -= 7;
            break;
        case ListLabelKind::Time:
            // Whole seconds: a running sum of 1/24 days would drift to 00:29:59.
            value_ += label_.step * kSecondsPerHour;
            break;
    }
}

ListRunResult RunPasswordList(const ListRunParams& params, const ListRunHooks& hooks) {
    ListRunResult result;
    result.refusal = RefusalOf(params.request);
    if (result.refusal != nullptr) {
        result.outcome = ListRunOutcome::Refused;
        return result;
    }
    auto processEvents = [&] {
        if (hooks.processEvents) hooks.processEvents();
    };
    auto cancelled = [&] { return hooks.cancelRequested && hooks.cancelRequested(); };

    LabelSequence label(params.label, hooks.formatters);
    std::vector<std::string> history;
    // A negative count would turn into a huge size in the cast; with 0 or less the loop below is
    // skipped and the run ends as Complete.
    history.reserve(static_cast<std::size_t>(std::max(params.count, 0)));
    const bool compare = params.minDifferences > 0 && params.window > 0;

    while (result.accepted < params.count) {
        const std::string candidate = BuildPassword(params.request);
        ++result.attempts;
        int rejections = 0;
        if (compare) {
            // Early in the run fewer passwords exist than the window asks for. The walk goes
            // backwards from the newest one.
            const std::size_t n = std::min(history.size(), static_cast<std::size_t>(params.window));
            for (std::size_t k = 0; k < n; ++k) {
                if (CountDifferences(candidate, history[history.size() - 1 - k]) < params.minDifferences) {
                    ++rejections;
                }
            }
        }
        // Events run before the cancel check and before a rejected candidate restarts the loop, so
        // a rule that no candidate meets can still be cancelled.
        processEvents();
        if (!cancelled()) {
            if (rejections > 0) continue;
            // Checked before the line goes out; the candidate just built is dropped, though it
            // stays counted in `attempts`.
            if (!label.InRange()) {
                result.outcome = ListRunOutcome::LabelOutOfRange;
                return result;
            }
            hooks.appendLine(label.Current() + candidate + "\r\n");
            if (hooks.passwordAccepted) hooks.passwordAccepted(candidate);
            // Rejected candidates never get here, so numbers and dates run on without gaps.
            label.Advance();
            history.push_back(candidate);
            ++result.accepted;
            if (hooks.progress) {
                hooks.progress(result.accepted, params.count,
                               static_cast<int>(static_cast<long long>(result.accepted) * 100 / params.count));
            }
        }
        processEvents();
        // A cancel seen above skips the accepting block and is asked for again here, so
        // cancelRequested must keep answering true until the run returns. A cancel during the last
        // line's events still yields Cancelled, with `accepted` equal to the count.
        if (cancelled()) {
            result.outcome = ListRunOutcome::Cancelled;
            return result;
        }
    }
    return result;
}

std::string CancelledListMessage(int accepted) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "Sie haben die Erzeugung der Passwortliste abgebrochen. Es wurden bis jetzt %d "
                  "Passwörter erzeugt, diese werden angezeigt.",
                  accepted);
    return text;
}

std::string LabelOutOfRangeMessage(int accepted) {
    return "Das Datum der nächsten Zeile läge nach dem " + GermanDateText(kLastLabelDay) +
           ", dem letzten Tag des Kalenders. Die Liste endet mit den " + std::to_string(accepted) +
           " Passwörtern, die bis hierher erzeugt wurden.";
}

namespace {

std::string DateText(std::int64_t days, bool iso) {
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
    CivilFromDays(days, year, month, day);
    const auto y = static_cast<long long>(year);
    char text[32];
    if (iso) {
        std::snprintf(text, sizeof text, "%04lld-%02d-%02d", y, month, day);
    } else {
        std::snprintf(text, sizeof text, "%02d.%02d.%04lld", day, month, y);
    }
    return text;
}

}  // namespace

std::string GermanDateText(std::int64_t days) { return DateText(days, false); }

std::string IsoDateText(std::int64_t days) { return DateText(days, true); }

// Howard Hinnant's days_from_civil / civil_from_days.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    // Years are counted from March, which puts the leap day last: January and February belong to
    // the year before.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yoe = year - era * 400;
    const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the year is 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080
    // - 719468 = 0.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    // The corrections take out the leap days before dividing. On the last day of an era, 146096,
    // plain division by 365 would give year 400; with them it is 145999 / 365 = 399.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Needs the final month from the line above: January and February move back into the following
    // calendar year.
    year = yoe + era * 400 + (month <= 2);
}
