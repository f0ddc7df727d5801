#include "engine/Common.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/FileIO.h"
#include "base/Paths.h"
#include "engine/CodeTable.h"
#include "engine/Lookahead.h"
#include "engine/RandomSource.h"

std::string SpecialCharSet = kDefaultSpecialCharSet;
UmlautPolicyData UmlautPolicy;

namespace {

constexpr char kLowerLetters[] = "abcdefghijklmnopqrstuvwxyz";
constexpr char kDigitChars[] = "0123456789";
constexpr char kUpperLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr char kUpperUmlauts[] = "\xC4\xDC\xD6";  // Ä Ü Ö
constexpr char kLowerUmlauts[] = "\xE4\xF6\xFC";  // ä ö ü

// One table index: fresh bounds are drawn until the count of index draws
// reaches one, and only the last index drawn counts:
//   k := 0; while k < Next() % 200 + 10: index := Next() % 100; k := k + 1.
// With the state s before the loop, the bound that k meets comes from the
// state 2k + 1 steps on, and the index drawn before it from 2k steps on.
// Every bound is at least 10, so the first ten turns always go on: the first
// 20 steps are one jump. From there, sixteen bounds at a time are computed side
// by side; the first with k >= bound ends the loop, and only its index is
// computed at all.
std::int32_t DrawTableIndex() {
    using namespace lookahead;
    constexpr int kAlwaysOn = 10;
    constexpr int kBatch = 16;
    constexpr Jump kSkip = Steps(2 * kAlwaysOn);
    constexpr auto kBounds = Jumps<kBatch>(1, 2);   // from 2k steps on: the bound of k, k + 1, ...
    constexpr auto kIndexes = Jumps<kBatch>(0, 2);  // and the index drawn just before each
    constexpr Jump kNextBatch = Steps(2 * kBatch);

    std::uint64_t base = kSkip.From(RandomSource::state);  // 2k steps on, k = 10
    for (int k = kAlwaysOn;; k += kBatch, base = kNextBatch.From(base)) {
        std::uint64_t bound[kBatch];
        for (int j = 0; j < kBatch; ++j) bound[j] = kBounds[j].From(base);
        for (int j = 0; j < kBatch; ++j) {
            // k + j >= Next() % 200 + 10; true for every bound once k reaches 209.
            if (Output(bound[j]) % 200 <= k + j - kAlwaysOn) {
                RandomSource::state = bound[j];
                return Output(kIndexes[j].From(base)) % kCodeTableSize;
            }
        }
    }
}
}  // namespace

std::size_t BuildCandidateString(CharClassFlags flags, char (&buffer)[kCandidateCapacity]) {
    const bool lower = (flags & kLowercase) != 0;
    const bool upper = (flags & kUppercase) != 0;
    bool upperUmlauts = false;
    bool lowerUmlauts = false;
    if (flags & kUmlauts) {
        if (!lower && !upper) {
            upperUmlauts = lowerUmlauts = true;
        } else {
            upperUmlauts = !UmlautPolicy.alwaysLower && (UmlautPolicy.alwaysUpper || upper);
            lowerUmlauts = !UmlautPolicy.alwaysUpper && (UmlautPolicy.alwaysLower || lower);
        }
    }
    const std::size_t specials = std::min(SpecialCharSet.size(), kSpecialCharSetCapacity);

    std::size_t length = 0;
    auto append = [&](const char* text, std::size_t n) {
        std::memcpy(buffer + length, text, n);
        length += n;
    };
    for (int pass = 0; pass < kCandidatePasses; ++pass) {
        if (lower) append(kLowerLetters, 26);
        if (flags & kDigits) append(kDigitChars, 10);
        if (flags & kSpecialChars) append(SpecialCharSet.data(), specials);
        if (flags & kSpace) append(" ", 1);
        if (upperUmlauts) append(kUpperUmlauts, 3);
        if (lowerUmlauts) append(kLowerUmlauts, 3);
        if (upper) append(kUpperLetters, 26);
    }
    return length;
}

namespace {

// The candidate string of the last pick, rebuilt only when its inputs change:
// laying out up to 1640 bytes would cost more than the pick's own arithmetic.
struct CandidateCache {
    char buffer[kCandidateCapacity];
    std::size_t length = 0;
    CharClassFlags flags = -1;  // no valid key yet
    UmlautPolicyData policy;
    char special[kSpecialCharSetCapacity];
    std::size_t specialLength = 0;
};
CandidateCache candidateCache;

const CandidateCache& CandidatesFor(CharClassFlags flags) {
    CandidateCache& cache = candidateCache;
    const CharClassFlags key = flags & kAllClasses;
    const std::size_t specialLength = std::min(SpecialCharSet.size(), kSpecialCharSetCapacity);
    const bool usesSpecial = (key & kSpecialChars) != 0;
    const bool hit = cache.flags == key && cache.policy.alwaysLower == UmlautPolicy.alwaysLower &&
                     cache.policy.alwaysUpper == UmlautPolicy.alwaysUpper &&
                     (!usesSpecial || (cache.specialLength == specialLength &&
                                       std::memcmp(cache.special, SpecialCharSet.data(), specialLength) == 0));
    if (!hit) {
        cache.length = BuildCandidateString(key, cache.buffer);
        cache.flags = key;
        cache.policy = UmlautPolicy;
        cache.specialLength = specialLength;
        std::memcpy(cache.special, SpecialCharSet.data(), specialLength);
    }
    return cache;
}

// Folds p into the candidates: while p >= limit, halve it, then +1 if the
// next draw is odd, else -1 if the one after it is odd. A round takes one or
// two steps, and only the lowest bit of each draw matters; the states of the
// next sixteen steps are computed side by side, and the rounds walk through
// them.
std::int64_t Fold(std::int64_t p, std::int64_t limit) {
    using namespace lookahead;
    constexpr int kAhead = 16;
    constexpr auto kNext = Jumps<kAhead>(1, 1);

    std::uint64_t state = RandomSource::state;
    std::uint64_t ahead[kAhead];
    int used = kAhead;  // nothing computed yet
    while (p >= limit) {
        if (used > kAhead - 2) {
            for (int i = 0; i < kAhead; ++i) ahead[i] = kNext[i].From(state);
            used = 0;
        }
        const std::int64_t up = Output(ahead[used]) & 1;
        const std::int64_t down = ~up & Output(ahead[used + 1]) & 1;
        p = p / 2 + up - down;
        used += 2 - static_cast<int>(up);
        state = ahead[used - 1];
    }
    RandomSource::state = state;
    return p;
}

}  // namespace

char PickCharacter(CharClassFlags flags) {
    const CandidateCache& candidates = CandidatesFor(flags);
    if (candidates.length == 0) return '\0';

    const std::int32_t a = DrawTableIndex();
    const std::int32_t b = DrawTableIndex();
    const std::int32_t c = DrawTableIndex();

    // Signed 32-bit arithmetic that wraps: done in unsigned, read back signed.
    const auto sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(CodeTable[a]) +
                                               static_cast<std::uint32_t>(CodeTable[b]) +
                                               static_cast<std::uint32_t>(CodeTable[c]) -
                                               static_cast<std::uint32_t>(StirState::counter1));
    const auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(sum) *
                                                   static_cast<std::uint32_t>(StirState::value1));
    const std::int32_t quotient = product / (StirState::counter2 / 2 + 1);
    const auto shifted = static_cast<std::int32_t>(static_cast<std::uint32_t>(quotient) +
                                                   static_cast<std::uint32_t>(StirState::value2));
    // The magnitude of INT32_MIN needs 64 bits.
    std::int64_t p = shifted < 0 ? -static_cast<std::int64_t>(shifted) : shifted;

    return candidates.buffer[Fold(p, static_cast<std::int64_t>(candidates.length))];
}

int LoadCodeTable(const std::string& path) {
    // The table is opened as an existing, writable file; a read-only one
    // counts as missing.
    if (!fileio::IsWritable(path)) return -1;
    // Not blocking, and a regular file still: the name may have been
    // replaced by a named pipe since it was looked at.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }

    unsigned char bytes[kCodeTableFileSize];
    std::size_t have = 0;
    while (have < sizeof bytes) {
        const ssize_t n = read(fd, bytes + have, sizeof bytes - have);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        have += static_cast<std::size_t>(n);
    }
    close(fd);

    if (have < kCodeTableMagicLength || std::memcmp(bytes, kCodeTableMagic, kCodeTableMagicLength) != 0) {
        return -1;
    }
    // A short file replaces only the bytes it holds: missing entries keep their
    // value, a partial entry has just its low-order bytes replaced.
    for (int i = 0; i < kCodeTableSize; ++i) {
        auto value = static_cast<std::uint32_t>(CodeTable[i]);
        for (int k = 0; k < 4; ++k) {
            const std::size_t at = kCodeTableMagicLength + 4 * static_cast<std::size_t>(i) + static_cast<std::size_t>(k);
            if (at >= have) break;
            value = (value & ~(0xFFu << (8 * k))) | (static_cast<std::uint32_t>(bytes[at]) << (8 * k));
        }
        CodeTable[i] = static_cast<std::int32_t>(value);
    }
    return 0;
}

int LoadCodeTable() { return LoadCodeTable(CodeTableFile); }

void ResetCharacterSettings() {
    SpecialCharSet = kDefaultSpecialCharSet;
    UmlautPolicy = UmlautPolicyData{};
}
