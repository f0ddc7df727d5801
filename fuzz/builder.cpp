// The password builder in both modes, with every input it reads taken from
// the fuzzer: class flags, lengths, seed, stir values, code table, special
// set, umlaut policy and pattern.
//
// From options, the length lies in the documented range and every character
// belongs to the candidate set of the flags. From a pattern, the result has
// at most 1499 characters, no zero byte, and reads as the pattern's own
// expansion: each literal where it stands, each \NN as one character of its
// classes, each $NN as 1 to 10 of them, up to the length limit. The number
// of drawing escapes is the number of escapes that are no literal.
//
// Input: flags (4 bytes), shortest and longest length (1 byte each), seed
// (4), four stir values (2 each), umlaut policy (1), special set (a two-byte
// length, up to 259, and the bytes), code-table bytes (a length byte and the
// bytes, repeated over the 400 bytes of the table), and the pattern (the rest).

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "engine/Builder.h"
#include "engine/CodeTable.h"
#include "engine/Common.h"
#include "engine/RandomSource.h"

namespace {

constexpr std::size_t kLimit = 1499;  // pattern and password
constexpr char kDefaultSet[] = "!?-_,.:;|@\xA7$%&/()=*#+~{}[]\\";

using CharSet = std::bitset<256>;

void AddAll(CharSet& set, std::string_view chars) {
    for (const char c : chars) set.set(static_cast<unsigned char>(c));
}

// The characters a pick may give for `flags`, from the classes' definition.
CharSet CandidateSet(CharClassFlags flags, const UmlautPolicyData& policy, const std::string& special) {
    CharSet set;
    const bool lower = (flags & 1) != 0;
    const bool upper = (flags & 32) != 0;
    if (lower) AddAll(set, "abcdefghijklmnopqrstuvwxyz");
    if (flags & 2) AddAll(set, "0123456789");
    if (flags & 4) AddAll(set, std::string_view(special).substr(0, 259));
    if (flags & 8) set.set(' ');
    if (flags & 16) {
        const bool anyLetters = lower || upper;
        if (!anyLetters || (!policy.alwaysLower && (policy.alwaysUpper || upper))) AddAll(set, "\xC4\xDC\xD6");
        if (!anyLetters || (!policy.alwaysUpper && (policy.alwaysLower || lower))) AddAll(set, "\xE4\xF6\xFC");
    }
    if (upper) AddAll(set, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    return set;
}

// NN read like C's atoi: blanks, a sign, digits.
CharClassFlags NumberOf(std::string_view nn) {
    std::size_t i = 0;
    while (i < nn.size() && (nn[i] == ' ' || (nn[i] >= '\t' && nn[i] <= '\r'))) ++i;
    int sign = 1;
    if (i < nn.size() && (nn[i] == '+' || nn[i] == '-')) sign = nn[i++] == '-' ? -1 : 1;
    int value = 0;
    while (i < nn.size() && nn[i] >= '0' && nn[i] <= '9') value = value * 10 + (nn[i++] - '0');
    return sign * value;
}

// One element of a pattern: a literal character, or an escape that draws
// one character (\NN) or a run of 1 to 10 ($NN) from its classes.
struct Element {
    enum Kind { Literal, One, Run } kind;
    char literal;
    CharClassFlags flags;
};

std::vector<Element> Parse(std::string_view pattern) {
    std::vector<Element> elements;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c != '\\' && c != '$') {
            elements.push_back({Element::Literal, c, 0});
            ++i;
            continue;
        }
        const std::string_view nn = pattern.substr(i + 1, 2);
        i += 3;
        if (nn == "00") {
            elements.push_back({Element::Literal, c, 0});
        } else {
            elements.push_back({c == '\\' ? Element::One : Element::Run, '\0', NumberOf(nn) & 63});
        }
    }
    return elements;
}

// Positions 0..1499 of the password that a prefix of the pattern can reach.
using Reach = std::bitset<kLimit + 1>;

// Whether `password` is an expansion of `elements`: a walk over the elements
// that keeps every position of the password the expansion so far can have
// reached. The builder stops once the password is full, so a full password
// may also end in the middle of the pattern or of a run.
bool IsExpansion(const std::vector<Element>& elements, const std::string& password,
                 const UmlautPolicyData& policy, const std::string& special) {
    std::vector<Reach> at(256);  // the positions holding each byte
    for (std::size_t p = 0; p < password.size(); ++p) at[static_cast<unsigned char>(password[p])].set(p);
    // Per class flags: whether they select any character, and where the
    // password holds one of theirs.
    struct Classes {
        bool empty;
        Reach positions;
    };
    std::map<CharClassFlags, Classes> known;
    auto classesOf = [&](CharClassFlags flags) -> const Classes& {
        auto found = known.find(flags);
        if (found != known.end()) return found->second;
        Classes classes{true, Reach()};
        const CharSet set = CandidateSet(flags, policy, special);
        for (std::size_t c = 0; c < 256; ++c) {
            if (!set.test(c)) continue;
            classes.empty = false;
            classes.positions |= at[c];
        }
        return known.emplace(flags, classes).first->second;
    };

    const bool full = password.size() == kLimit;
    Reach reach;
    reach.set(0);
    for (const Element& e : elements) {
        if (e.kind == Element::Literal) {
            reach = (reach & at[static_cast<unsigned char>(e.literal)]) << 1;
        } else if (classesOf(e.flags).empty) {
            // A pick without a class adds nothing.
        } else if (e.kind == Element::One) {
            reach = (reach & classesOf(e.flags).positions) << 1;
        } else {
            Reach step = reach;
            Reach after;
            for (int k = 0; k < 10; ++k) {
                step = (step & classesOf(e.flags).positions) << 1;
                after |= step;
                if (full && step.test(kLimit)) return true;
            }
            reach = after;
        }
        if (full && reach.test(kLimit)) return true;
        if (reach.none()) return false;
    }
    return reach.test(password.size());
}

std::string WithoutZeroBytes(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c != '\0') out += c;
    }
    return out;
}

void CheckOptions(CharClassFlags flags, int minimum, int maximum, const UmlautPolicyData& policy,
                  const std::string& special) {
    const std::string password = BuildFromOptions(flags, minimum, maximum);
    const std::string shown = "flags " + std::to_string(flags) + ", lengths " + std::to_string(minimum) + ".." +
                              std::to_string(maximum) + ": " + Escaped(password);
    const int lo = minimum < maximum ? minimum : maximum;
    const int hi = minimum < maximum ? maximum : minimum;
    const auto length = static_cast<int>(password.size());
    if ((flags & 63) == 0) {
        FUZZ_CHECK(password.empty(), shown + " without any class");
        return;
    }
    FUZZ_CHECK(lo == hi ? length == lo : length >= lo && length <= hi - 1, shown + " has the wrong length");
    const CharSet set = CandidateSet(flags, policy, special);
    for (const char c : password) {
        FUZZ_CHECK(set.test(static_cast<unsigned char>(c)), shown + ": " + Escaped(std::string(1, c)) +
                                                                 " is none of the classes");
    }
}

void CheckPattern(const std::string& pattern, const UmlautPolicyData& policy, const std::string& special) {
    const std::string password = BuildFromPattern(pattern);
    const std::string_view read = std::string_view(pattern).substr(0, kLimit);
    const std::string shown = "pattern " + Escaped(read) + " gave " + Escaped(password);
    FUZZ_CHECK(password.size() <= kLimit, shown + ": too long");
    FUZZ_CHECK(password.find('\0') == std::string::npos, shown + ": zero byte");
    const std::vector<Element> elements = Parse(read);
    FUZZ_CHECK(IsExpansion(elements, password, policy, special), shown + ": no expansion of the pattern");

    int drawing = 0;
    for (const Element& e : elements) drawing += e.kind != Element::Literal ? 1 : 0;
    int escapes = 0;
    for (const char c : read) escapes += c == '\\' || c == '$' ? 1 : 0;
    const int counted = CountDynamicElements(pattern);
    FUZZ_CHECK(counted == drawing && counted <= escapes,
               shown + ": " + std::to_string(counted) + " dynamic elements counted, " + std::to_string(drawing) +
                   " drawing escapes among " + std::to_string(escapes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzReader in(data, size);
    const auto flags = static_cast<CharClassFlags>(in.U32());
    // The lengths a front end allows.
    const int minimum = in.Byte() % 99 + 1;
    const int maximum = in.Byte() % 99 + 1;
    RandomSource::Seed(in.U32());
    StirState::counter1 = in.U16() % 1001;
    StirState::value1 = in.U16() % 1001;
    StirState::counter2 = in.U16() % 1001;
    StirState::value2 = in.U16() % 1001;
    const std::uint8_t policyBits = in.Byte();
    UmlautPolicyData policy;
    policy.alwaysLower = (policyBits & 1) != 0;
    policy.alwaysUpper = (policyBits & 2) != 0;
    UmlautPolicy = policy;
    // Never empty and never holding a zero byte while the program runs.
    std::string special = WithoutZeroBytes(in.Bytes(in.U16() % 260));
    if (special.empty()) special = kDefaultSet;
    SpecialCharSet = special;
    const std::string tableBytes = in.Field();
    for (std::size_t i = 0; i < kCodeTableSize; ++i) {
        std::uint32_t entry = 0;
        for (std::size_t k = 0; k < 4 && !tableBytes.empty(); ++k) {
            entry |= static_cast<std::uint32_t>(static_cast<unsigned char>(tableBytes[(4 * i + k) % tableBytes.size()]))
                     << (8 * k);
        }
        CodeTable[i] = static_cast<std::int32_t>(entry);
    }
    // A pattern is a text of the program: no zero byte.
    const std::string pattern = WithoutZeroBytes(in.Rest());

    CheckOptions(flags, minimum, maximum, policy, special);
    CheckPattern(pattern, policy, special);
    return 0;
}
