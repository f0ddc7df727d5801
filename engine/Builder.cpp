/*
 * Builds passwords from class flags and a length range or from a pattern, and tells why a request
 * is refused. BuildPassword picks the way by mode and relies on RefusalOf having returned null
 * first. Both ways add drawn characters through AppendPick, and draws advance the shared
 * generator, so their order shapes the result.
 */
#include "engine/Builder.h"

#include <algorithm>

#include "engine/RandomSource.h"

namespace {

// A pick for flags without a class yields the zero byte, which adds nothing.
void AppendPick(std::string& out, CharClassFlags flags) {
    const char c = PickCharacter(flags);
    if (c != '\0') out += c;
}

}  // namespace

std::string BuildFromOptions(CharClassFlags flags, int minimum, int maximum) {
    int lo = minimum;
    int hi = maximum;
    if (lo > hi) std::swap(lo, hi);
    // With 6 and 16, Next() % 10 adds 0 to 9, so lengths run from 6 to 15. Equal bounds take no
    // draw, which also avoids a remainder by zero.
    const int length = lo == hi ? lo : lo + RandomSource::Next() % (hi - lo);
    std::string out;
    out.reserve(static_cast<std::size_t>(length > 0 ? length : 0));
    for (int i = 0; i < length; ++i) AppendPick(out, flags);
    return out;
}

CharClassFlags EscapeNumber(std::string_view nn) {
    std::size_t i = 0;
    while (i < nn.size() && (nn[i] == ' ' || (nn[i] >= '\t' && nn[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < nn.size() && (nn[i] == '+' || nn[i] == '-')) negative = nn[i++] == '-';
    // Reads "7x" as 7 and "x7" as 0. The pattern reader passes at most two characters, so the
    // value stays within 99.
    std::int32_t value = 0;
    while (i < nn.size() && nn[i] >= '0' && nn[i] <= '9') value = value * 10 + (nn[i++] - '0');
    return negative ? -value : value;
}

std::string BuildFromPattern(std::string_view pattern) {
    std::string out;
    out.reserve(std::min(pattern.size(), kPatternCapacity));
    ForEachPatternPiece(pattern, [&out](const PatternPiece& piece) {
        if (piece.kind == PatternPiece::Literal) {
            out += piece.literal;
        } else if (piece.kind == PatternPiece::One) {
            AppendPick(out, piece.flags);
        } else {
            const int count = RandomSource::Next() % kMaxRunLength + 1;
            // A full password cuts the run short: at 1495 characters, a run of 10 adds only 4.
            for (int k = 0; k < count && out.size() < kPasswordCapacity; ++k) AppendPick(out, piece.flags);
        }
        return out.size() < kPasswordCapacity;
    });
    return out;
}

int CountDynamicElements(std::string_view pattern) {
    int count = 0;
    ForEachPatternPiece(pattern, [&count](const PatternPiece& piece) {
        if (piece.kind != PatternPiece::Literal) ++count;
        return true;
    });
    return count;
}

const char* RefusalOf(const PasswordRequest& request) {
    // Bits outside the six classes do not count: flags of 64 alone are refused.
    if (request.optionsMode) return (request.flags & kAllClasses) == 0 ? kNoClassMessage : nullptr;
    return request.pattern.empty() ? kNoPatternMessage : nullptr;
}

std::string BuildPassword(const PasswordRequest& request) {
    return request.optionsMode ? BuildFromOptions(request.flags, request.minimum, request.maximum)
                               : BuildFromPattern(request.pattern);
}
