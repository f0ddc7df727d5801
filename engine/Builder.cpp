#include "engine/Builder.h"

#include "engine/RandomSource.h"

namespace {

bool IsLiteral(std::string_view nn) { return nn == "00"; }

// The two characters after an escape, as far as the pattern goes.
std::string_view EscapeText(std::string_view pattern, std::size_t at) {
    return pattern.substr(at + 1, 2);
}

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
    std::int32_t value = 0;
    while (i < nn.size() && nn[i] >= '0' && nn[i] <= '9') value = value * 10 + (nn[i++] - '0');
    return negative ? -value : value;
}

std::string BuildFromPattern(std::string_view pattern) {
    pattern = pattern.substr(0, kPatternCapacity);
    std::string out;
    out.reserve(pattern.size());
    std::size_t i = 0;
    while (i < pattern.size() && out.size() < kPasswordCapacity) {
        const char c = pattern[i];
        if (c != '\\' && c != '$') {
            out += c;
            ++i;
            continue;
        }
        const std::string_view nn = EscapeText(pattern, i);
        i += 3;
        if (IsLiteral(nn)) {
            out += c;
        } else if (c == '\\') {
            AppendPick(out, EscapeNumber(nn));
        } else {
            const CharClassFlags flags = EscapeNumber(nn);
            const int count = RandomSource::Next() % kMaxRunLength + 1;
            for (int k = 0; k < count && out.size() < kPasswordCapacity; ++k) AppendPick(out, flags);
        }
    }
    return out;
}

int CountDynamicElements(std::string_view pattern) {
    pattern = pattern.substr(0, kPatternCapacity);
    int count = 0;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if ((c == '\\' || c == '$') && !IsLiteral(EscapeText(pattern, i))) {
            ++count;
            i += 3;
        } else {
            ++i;
        }
    }
    return count;
}

const char* RefusalOf(const PasswordRequest& request) {
    if (request.optionsMode) return (request.flags & kAllClasses) == 0 ? kNoClassMessage : nullptr;
    return request.pattern.empty() ? kNoPatternMessage : nullptr;
}

std::string BuildPassword(const PasswordRequest& request) {
    return request.optionsMode ? BuildFromOptions(request.flags, request.minimum, request.maximum)
                               : BuildFromPattern(request.pattern);
}
