// The command-line parser on any argument list (the input split at zero
// bytes): whatever it accepts lies within the documented ranges and fits
// together; whatever it refuses comes with a message in UTF-8. The label's
// first value, resolved for an accepted list, fits its kind.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "cli/CliOptions.h"
#include "lists/ListGenerator.h"

namespace {

// The space goes in front of an argument only once out already holds text, so the joined list does
// not start with a separator.
std::string Joined(const std::vector<std::string>& args) {
    std::string out;
    for (const std::string& arg : args) out += (out.empty() ? "" : " ") + Escaped(arg);
    return out;
}

// Both ends belong to the range. The long long parameters take the 32-bit options as well as the
// 64-bit label starts without narrowing.
bool Within(long long value, long long lo, long long hi) { return value >= lo && value <= hi; }

// Most checks have the form "!a || b", read as "if a is given, b must hold", so an option that was
// left out passes.
void CheckAccepted(const CliOptions& o, const std::string& shown) {
    FUZZ_CHECK(Within(o.count, 1, 999), shown + ": count " + std::to_string(o.count));
    FUZZ_CHECK(Within(o.window, 0, 999), shown + ": window " + std::to_string(o.window));
    FUZZ_CHECK(Within(o.minDifferences, 0, 99), shown + ": min-diff " + std::to_string(o.minDifferences));
    // Minimum and maximum are each held to 1..99 but not compared, so a minimum above the maximum
    // passes here.
    FUZZ_CHECK(!o.minimum || Within(*o.minimum, 1, 99), shown + ": min " + std::to_string(*o.minimum));
    FUZZ_CHECK(!o.maximum || Within(*o.maximum, 1, 99), shown + ": max " + std::to_string(*o.maximum));
    FUZZ_CHECK(Within(o.step, 1, 32000), shown + ": step " + std::to_string(o.step));
    // Only the six low bits select classes: 64 & 63 is 0 and fails, while 65 & 63 is 1 and passes.
    FUZZ_CHECK(!o.classes || (*o.classes & 63) != 0, shown + ": classes without a class");
    FUZZ_CHECK(!(o.classes && o.pattern), shown + ": classes and pattern");
    FUZZ_CHECK(!(o.templateName && (o.classes || o.pattern)), shown + ": template with classes or pattern");
    if (o.pattern) {
        FUZZ_CHECK(!o.pattern->empty() && o.pattern->size() <= 1499,
                   shown + ": pattern of " + std::to_string(o.pattern->size()) + " bytes");
        FUZZ_CHECK(o.pattern->find('\0') == std::string::npos, shown + ": zero byte in the pattern");
    }
    if (o.specialChars) {
        FUZZ_CHECK(!o.specialChars->empty() && o.specialChars->size() <= 259,
                   shown + ": " + std::to_string(o.specialChars->size()) + " special characters");
        FUZZ_CHECK(o.specialChars->find('\0') == std::string::npos, shown + ": zero byte among the special characters");
    }
    if (o.stir) {
        for (const std::int32_t v : *o.stir) FUZZ_CHECK(Within(v, 0, 1000), shown + ": stir " + std::to_string(v));
    }
    FUZZ_CHECK(!o.start || o.label != ListLabelKind::None, shown + ": start without a label");
    FUZZ_CHECK(!o.newCodeTableFile || o.newCodeTable, shown + ": a code-table file without --new-code-table");
    FUZZ_CHECK(!o.strength || !(o.newCodeTable || o.listTemplates || o.output), shown + ": strength with another task");
    FUZZ_CHECK(!o.output || !o.output->empty(), shown + ": empty output name");
}

// Resolves the label as if the local clock stood at localNow, in seconds. A refusal is accepted
// only for a given start value and ends the check, since label then holds no result to judge.
void CheckLabel(const CliOptions& o, std::int64_t localNow, const std::string& shown) {
    ListLabel label;
    std::string error;
    const std::string at = shown + " at " + std::to_string(localNow);
    if (!ResolveLabelStart(o, localNow, label, error)) {
        FUZZ_CHECK(o.start.has_value(), at + ": a label without --start refused");
        FUZZ_CHECK(!error.empty() && IsValidUtf8(error), at + ": message " + Escaped(error));
        return;
    }
    FUZZ_CHECK(label.kind == o.label && label.step == o.step, at + ": kind or step changed");
    // Division in C++ rounds toward zero, so a negative moment is first shifted down to get the
    // day it lies in. Second -1 gives (-1 - 86399) / 86400 = -1, the day before day 0; plain
    // division would give 0.
    const std::int64_t today = localNow >= 0 ? localNow / 86400 : (localNow - 86399) / 86400;
    switch (label.kind) {
        case ListLabelKind::None:
            break;
        case ListLabelKind::Numbered:
            FUZZ_CHECK(Within(label.start, 0, 32000), at + ": number " + std::to_string(label.start));
            break;
        case ListLabelKind::Weekday:
            FUZZ_CHECK(Within(label.start, 1, 7), at + ": weekday " + std::to_string(label.start));
            break;
        case ListLabelKind::Date:
            // A given date may be any day in the label range; without one the label must start on
            // the current day.
            FUZZ_CHECK(o.start ? Within(label.start, kFirstLabelDay, kLastLabelDay) : label.start == today,
                       at + ": day " + std::to_string(label.start));
            break;
        case ListLabelKind::Time:
            // The start is a full moment, not a time of day. Taking off today's midnight must
            // leave 0..86399, so a given time has to fall on the current day.
            FUZZ_CHECK(o.start ? Within(label.start - today * 86400, 0, 86399) : label.start == localNow,
                       at + ": second " + std::to_string(label.start));
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One empty argument stands ready, so back() is valid from the first byte on. Each zero byte
    // opens another: "a", 0, 0, "b" becomes "a", "" and "b".
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back() += static_cast<char>(data[i]);
        }
    }
    // Without this, empty input would pass one empty argument instead of an empty list.
    if (size == 0) args.clear();

    const CliParseResult result = ParseCliOptions(args);
    const std::string shown = Joined(args);
    if (!result.ok) {
        FUZZ_CHECK(!result.error.empty() && IsValidUtf8(result.error), shown + ": message " + Escaped(result.error));
        return 0;
    }
    FUZZ_CHECK(result.error.empty(), shown + ": accepted with message " + Escaped(result.error));
    CheckAccepted(result.options, shown);
    // A moment after 1970 and one before it: days are counted from there.
    CheckLabel(result.options, 1700000000, shown);
    // This is second 79999 of day -11575, which takes the negative branch of the day count.
    CheckLabel(result.options, -1000000001, shown);
    return 0;
}
