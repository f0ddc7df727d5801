#include "plugins/WildcardMatch.h"

#include <cstddef>
#include <vector>

namespace {

char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The end of the character that starts at `at`.
std::size_t NextCharacter(std::string_view name, std::size_t at) {
    ++at;
    while (at < name.size() && IsContinuation(name[at])) ++at;
    return at;
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
    // matches[p * (n + 1) + i]: pattern from p matches name from i. Filled
    // from the ends, so a run of "*" costs no backtracking.
    const std::size_t n = name.size();
    std::vector<char> matches((pattern.size() + 1) * (n + 1), 0);
    auto at = [&](std::size_t p, std::size_t i) -> char& { return matches[p * (n + 1) + i]; };
    at(pattern.size(), n) = 1;
    for (std::size_t p = pattern.size(); p-- > 0;) {
        for (std::size_t i = n + 1; i-- > 0;) {
            const char c = pattern[p];
            bool match = false;
            if (c == '*') {
                match = at(p + 1, i) || (i < n && at(p, NextCharacter(name, i)));
            } else if (c == '?') {
                match = (i == n || name[i] == '.') ? at(p + 1, i) : at(p + 1, NextCharacter(name, i));
            } else {
                match = i < n && Fold(name[i]) == Fold(c) && at(p + 1, i + 1);
            }
            at(p, i) = match ? 1 : 0;
        }
    }
    return at(0, 0) != 0;
}
