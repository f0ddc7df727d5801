#pragma once
// A slow, literal second implementation of the generator, the picker and the
// two builders, used only by tests so that the engine is never its own
// oracle. Every step is written out as the algorithm states it: one generator
// step at a time through the two 32-bit halves of the state, the candidate
// string laid out anew on every pick, the position worked out in 64 bits and
// wrapped to signed 32 bits after each operation. Speed does not matter here.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace naive {

struct Generator {
    std::uint64_t state = 1;

    // Multiplier halves 346 (high) and 20021 (low), increment 1, modulo 2^64.
    std::int32_t Next() {
        const std::uint64_t lo = state & 0xFFFFFFFFu;
        const std::uint64_t hi = state >> 32;
        const std::uint64_t lowProduct = lo * 20021u + 1u;
        const std::uint64_t newLo = lowProduct & 0xFFFFFFFFu;
        const std::uint64_t carry = lowProduct >> 32;
        const std::uint64_t newHi = (hi * 20021u + lo * 346u + carry) & 0xFFFFFFFFu;
        state = (newHi << 32) | newLo;
        return static_cast<std::int32_t>(newHi & 0x7FFFFFFFu);
    }
};

// The value of x modulo 2^32, read as a signed 32-bit number.
inline std::int64_t Wrap32(std::int64_t x) {
    const std::int64_t twoTo32 = 4294967296LL;
    std::int64_t m = x % twoTo32;
    if (m < 0) m += twoTo32;
    if (m >= 2147483648LL) m -= twoTo32;
    return m;
}

struct Policy {
    bool alwaysLower = false;
    bool alwaysUpper = false;
};

// Everything a pick reads, and the generator it advances.
struct World {
    Generator generator;
    std::int32_t counter1 = 0;
    std::int32_t value1 = 0;
    std::int32_t counter2 = 0;
    std::int32_t value2 = 0;
    std::array<std::int32_t, 100> table{};
    std::string special = "!?-_,.:;|@\xA7$%&/()=*#+~{}[]\\";
    Policy policy;
};

// A tick steps its counter (past 1000 it starts again at 0), then draws.
inline void Tick1(World& w) {
    w.counter1 = w.counter1 + 1;
    if (w.counter1 > 1000) w.counter1 = 0;
    w.value1 = w.generator.Next() % 1001;
}

inline void Tick2(World& w) {
    w.counter2 = w.counter2 + 1;
    if (w.counter2 > 1000) w.counter2 = 0;
    w.value2 = w.generator.Next() % 1001;
}

inline std::string Candidates(std::int32_t flags, const World& w) {
    const bool lower = (flags & 1) != 0;
    const bool digits = (flags & 2) != 0;
    const bool specials = (flags & 4) != 0;
    const bool space = (flags & 8) != 0;
    const bool umlauts = (flags & 16) != 0;
    const bool upper = (flags & 32) != 0;
    // The set holds at most 259 characters; anything beyond is never laid out.
    const std::string specialText = w.special.substr(0, 259);

    std::string out;
    for (int pass = 1; pass <= 5; ++pass) {
        if (lower) out += "abcdefghijklmnopqrstuvwxyz";
        if (digits) out += "0123456789";
        if (specials) out += specialText;
        if (space) out += " ";
        if (umlauts) {
            if (!lower && !upper) {
                out += "\xC4\xDC\xD6\xE4\xF6\xFC";  // Ä Ü Ö ä ö ü
            } else {
                if (!w.policy.alwaysLower && (w.policy.alwaysUpper || upper)) out += "\xC4\xDC\xD6";
                if (!w.policy.alwaysUpper && (w.policy.alwaysLower || lower)) out += "\xE4\xF6\xFC";
            }
        }
        if (upper) out += "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    }
    return out;
}

inline std::int32_t TableIndex(Generator& g) {
    std::int32_t k = 0;
    std::int32_t index = 0;
    while (true) {
        const std::int32_t bound = g.Next() % 200 + 10;
        if (k >= bound) return index;
        index = g.Next() % 100;
        k = k + 1;
    }
}

inline char Pick(World& w, std::int32_t flags) {
    const std::string candidates = Candidates(flags, w);
    const auto length = static_cast<std::int64_t>(candidates.size());
    if (length == 0) return '\0';  // no class: nothing to draw from

    const std::int32_t a = TableIndex(w.generator);
    const std::int32_t b = TableIndex(w.generator);
    const std::int32_t c = TableIndex(w.generator);

    std::int64_t s = Wrap32(static_cast<std::int64_t>(w.table[a]) + w.table[b]);
    s = Wrap32(s + w.table[c]);
    s = Wrap32(s - w.counter1);
    s = Wrap32(s * w.value1);
    s = s / (w.counter2 / 2 + 1);  // C++ division truncates toward zero
    std::int64_t p = Wrap32(s + w.value2);
    if (p < 0) p = -p;

    while (p >= length) {
        p = p / 2;
        std::int32_t r = w.generator.Next();
        if (r % 2 == 1) {
            p = p + 1;
        } else {
            r = w.generator.Next();
            if (r % 2 == 1) p = p - 1;
        }
    }
    return candidates[static_cast<std::size_t>(p)];
}

inline std::string FromOptions(World& w, std::int32_t flags, int minimum, int maximum) {
    int lo = minimum;
    int hi = maximum;
    if (lo > hi) {
        const int t = lo;
        lo = hi;
        hi = t;
    }
    int n = lo;
    if (lo != hi) n = lo + w.generator.Next() % (hi - lo);
    std::string out;
    for (int i = 0; i < n; ++i) {
        const char ch = Pick(w, flags);
        if (ch != '\0') out += ch;
    }
    return out;
}

// Blanks, a sign, then digits, as C's strtol reads them; no digits gives 0.
inline std::int32_t EscapeNumber(const std::string& nn) {
    return static_cast<std::int32_t>(std::strtol(nn.c_str(), nullptr, 10));
}

// Only the first 1499 pattern characters are read, and nothing is drawn
// once the result holds 1499 characters.
inline std::string FromPattern(World& w, const std::string& pattern) {
    const std::size_t limit = 1499;
    const std::string text = pattern.substr(0, limit);
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (out.size() >= limit) break;
        const char ch = text[i];
        if (ch == '\\' || ch == '$') {
            const std::string nn = text.substr(i + 1, 2);
            i = i + 3;
            if (nn == "00") {
                out += ch;
            } else if (ch == '\\') {
                const char picked = Pick(w, EscapeNumber(nn));
                if (picked != '\0') out += picked;
            } else {
                const std::int32_t flags = EscapeNumber(nn);
                const int count = w.generator.Next() % 10 + 1;
                for (int k = 0; k < count; ++k) {
                    if (out.size() >= limit) break;
                    const char picked = Pick(w, flags);
                    if (picked != '\0') out += picked;
                }
            }
        } else {
            out += ch;
            i = i + 1;
        }
    }
    return out;
}

}  // namespace naive
