/*
 * Checks how passwords are put together from patterns and from option sets, looking at the text
 * and at the random draws behind it. The engine keeps its generator, code table, stir values and
 * umlaut policy in globals, so the state is set first and the build runs on it; one draw too many
 * would shift the results that follow. Some tests assert properties over many builds, some compare
 * with fixed vectors, and one sends random inputs through the engine and a naive reference side by
 * side. Text alone can hide a surplus draw, which is why RandomSource::state is compared as well.
 */
#include "engine/Builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <set>

#include "EngineInputs.h"
#include "EngineStateGuard.h"
#include "engine/CodeTable.h"
#include "engine/RandomSource.h"

namespace {

// The expected classes are spelled out here instead of being taken from the engine. Each character
// is one byte, umlauts included, so size() counts characters and a set of char can collect them.
const std::string kLower = "abcdefghijklmnopqrstuvwxyz";
const std::string kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::string kDigitText = "0123456789";
const std::string kAllUmlauts = "\xC4\xDC\xD6\xE4\xF6\xFC";

// The generator state after Seed(4711) and one draw.
constexpr std::uint64_t kSeed4711 = 4711;
constexpr std::uint64_t kSeed4711OneDraw = 0x0018DF36059F3154ull;

// Empty text passes too, because find_first_not_of finds nothing in it. The callers check the
// length first, so an empty password can't slip through as a match.
bool AllIn(const std::string& text, const std::string& allowed) {
    return text.find_first_not_of(allowed) == std::string::npos;
}

// Every test starts from the same seed, table and stir values, so its result doesn't depend on the
// tests run before it. Tests that need other inputs install them over these.
class BuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        RandomSource::Seed(4711);
        // The remainder runs from 0 to 180, so each entry lies between 20 and 200: i = 4 gives 212
        // % 181 = 31 and the entry 51. As 181 is prime, indices less than 181 apart get different
        // entries.
        for (int i = 0; i < kCodeTableSize; ++i) CodeTable[i] = 20 + (i * 53) % 181;
        // Non-zero stir values, so picks vary across the candidate string.
        StirState::counter1 = 17;
        StirState::value1 = 733;
        StirState::counter2 = 401;
        StirState::value2 = 29;
    }
    // Varies the stir values between passwords as the timers would.
    void Tick() {
        // The two ticks drive separate counter and value pairs, so both are needed to move all
        // four stir values.
        StirState::Tick1();
        StirState::Tick2();
    }
    // The inputs the known answers of the long patterns were made with.
    static void InstallKnown(std::uint32_t seed) {
        // Overwrites the seed, stir values and table chosen in SetUp. The fields not set here stay
        // as EngineInputs creates them and belong to the known inputs too.
        EngineInputs in;
        in.seed = seed;
        in.stir = {17, 733, 401, 29};
        in.table = MakeTable(TableKind::Known);
        InstallInEngine(in);
    }

    // As a member it exists before SetUp changes the globals and is destroyed only after the test
    // body has run, even when an ASSERT leaves the body early.
    EngineStateGuard engineState;
};

// None of these patterns picks a character, so the expected text is exact whatever the generator
// state is, and the cases can share one state without a new seed.
TEST_F(BuilderTest, CopiesTextAndLiteralEscapes) {
    struct PatternCase {
        const char* name;
        std::string pattern;
        std::string expected;
    };
    // A backslash or dollar takes the next two characters as its number, whatever they are; only
    // exactly "00" stands for the sign itself. In "\$05" the number is "$0", which reads as 0 and
    // adds nothing, and the "5" left over is plain text. "\0x" also reads as 0, but it isn't "00",
    // so no backslash appears. 64 is a valid number whose bit lies above the six class bits.
    const PatternCase cases[] = {
        {"backslash literal", "\\00", "\\"},
        {"dollar literal", "$00", "$"},
        {"literal after text", "100$00", "100$"},
        {"no escapes", "Abc-123", "Abc-123"},
        {"umlauts copied as bytes", "\xE4\xDF", "\xE4\xDF"},
        {"backslash at the end swallows nothing", "ab\\", "ab"},
        {"dollar at the end adds nothing", "ab$", "ab"},
        {"letters as number select no class", "\\ab", ""},
        {"escape swallows a dollar", "\\$05", "5"},
        {"two backslashes are no literal", "\\\\01", "1"},
        {"number 64 selects no class", "x\\64y", "xy"},
        {"single zero is a number", "\\0x", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildFromPattern(c.pattern), c.expected);
    }
}

TEST_F(BuilderTest, EscapesDrawFromTheirClasses) {
    struct DrawCase {
        const char* name;
        std::string pattern;
        std::string allowed;
    };
    // The number is a bit mask: 1 lowercase, 2 digits, 4 special characters, 8 space, 16 umlauts,
    // 32 uppercase. 99 is 64 + 32 + 2 + 1, and since 64 selects nothing it leaves 35. A sign or a
    // blank may take the first of the two places, as in "+2".
    const DrawCase cases[] = {
        {"lowercase at the very end", "\\1", kLower},
        {"digits", "\\02", kDigitText},
        {"space", "\\08", " "},
        {"99 acts like 35", "\\99", kLower + kDigitText + kUpper},
        {"plus sign", "\\+2", kDigitText},
        {"leading blank", "\\ 2", kDigitText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One pick could land in the right class by chance, so each pattern is built 50 times with
        // moving stir values. The length is asserted first because an empty result would satisfy
        // AllIn.
        for (int i = 0; i < 50; ++i) {
            Tick();
            const std::string out = BuildFromPattern(c.pattern);
            ASSERT_EQ(out.size(), 1u);
            ASSERT_TRUE(AllIn(out, c.allowed)) << out;
        }
    }
}

// In two's complement -1 has every bit set, so its low six bits equal 63 and both patterns must
// reach all six classes.
TEST_F(BuilderTest, MinusOneAnd63SelectEveryClass) {
    const std::string specials = kDefaultSpecialCharSet;
    for (const char* pattern : {"\\63", "\\-1"}) {
        SCOPED_TRACE(pattern);
        std::set<char> seen;
        // The space is a single character among all candidates and so the rarest class here; 3000
        // picks give it ample chances. The fixed seed makes the run repeatable, and the second
        // pattern goes on from the generator state the first one left.
        for (int i = 0; i < 3000; ++i) {
            Tick();
            seen.insert(BuildFromPattern(pattern)[0]);
        }
        // One character is enough to show that a class can be reached; it doesn't ask that the
        // whole class turns up.
        auto any = [&seen](const std::string& klass) {
            for (char c : klass) {
                if (seen.count(c)) return true;
            }
            return false;
        };
        EXPECT_TRUE(any(kLower));
        EXPECT_TRUE(any(kDigitText));
        EXPECT_TRUE(any(specials));
        EXPECT_TRUE(any(" "));
        EXPECT_TRUE(any(kAllUmlauts));
        EXPECT_TRUE(any(kUpper));
    }
}

// One letter, three copied characters and a run of 1 to 10 digits make 5 to 14 characters. 400
// builds are enough to meet all ten lengths, which shows that neither end of the run's range is
// cut off.
TEST_F(BuilderTest, WorkedExampleGivesLetterAAAAndDigits) {
    std::set<std::size_t> lengths;
    for (int i = 0; i < 400; ++i) {
        Tick();
        const std::string out = BuildFromPattern("\\01AAA$02");
        ASSERT_GE(out.size(), 5u);
        ASSERT_LE(out.size(), 14u);
        ASSERT_TRUE(AllIn(out.substr(0, 1), kLower));
        ASSERT_EQ(out.substr(1, 3), "AAA");
        ASSERT_TRUE(AllIn(out.substr(4), kDigitText));
        lengths.insert(out.size());
    }
    EXPECT_EQ(lengths.size(), 10u);
}

TEST_F(BuilderTest, DollarUmlautsIgnoreThePolicy) {
    // The policy counts only when letters are selected along with the umlauts. Mask 16 stands
    // alone, so all six umlauts must still appear; if the switch applied here, only the three
    // lowercase ones could.
    UmlautPolicy.alwaysLower = true;
    std::set<char> seen;
    for (int i = 0; i < 300; ++i) {
        Tick();
        const std::string out = BuildFromPattern("$16");
        ASSERT_GE(out.size(), 1u);
        ASSERT_LE(out.size(), 10u);
        ASSERT_TRUE(AllIn(out, kAllUmlauts));
        seen.insert(out.begin(), out.end());
    }
    EXPECT_EQ(seen.size(), 6u);
}

// Replays by hand what "$02" has to do: one draw reduced to 1 to 10, then that many digit picks.
// After seeding again, the size shows that the first draw supplied the count, and the state shows
// that the picks after it used the same draws and nothing was added.
TEST_F(BuilderTest, DollarDrawsTheCountBeforeItsPicks) {
    RandomSource::Seed(99);
    const int count = RandomSource::Next() % 10 + 1;
    for (int i = 0; i < count; ++i) PickCharacter(kDigits);
    const std::uint64_t expectedState = RandomSource::state;
    RandomSource::Seed(99);
    EXPECT_EQ(BuildFromPattern("$02").size(), static_cast<std::size_t>(count));
    EXPECT_EQ(RandomSource::state, expectedState);
}

// Fixed inputs, results worked out once with the naive reference: the exact
// bytes and the generator state afterwards, which pins every draw.
struct BuildInputs {
    std::uint32_t seed;
    StirValues stir;
    TableKind table;
};

// Carries the policy along with the other inputs because InstallInEngine takes them as one set.
// The special characters aren't set, so they stay as EngineInputs creates them, and the known
// answers depend on them as well.
void Install(const BuildInputs& b, UmlautPolicyData policy) {
    EngineInputs in;
    in.seed = b.seed;
    in.stir = b.stir;
    in.table = MakeTable(b.table);
    in.alwaysLower = policy.alwaysLower;
    in.alwaysUpper = policy.alwaysUpper;
    InstallInEngine(in);
}

TEST_F(BuilderTest, OptionsGiveKnownPasswordsAndDraws) {
    struct OptionsVector {
        const char* name;
        std::uint32_t seed;
        StirValues stir;
        TableKind table;
        CharClassFlags flags;
        int minimum;
        int maximum;
        UmlautPolicyData policy;
        std::string password;
        std::uint64_t stateAfter;
    };
    // The upper length is excluded and reversed bounds are swapped, so 12 and 4 allow 4 to 11
    // characters; the vector has 10. With three spaces the text would look the same after any
    // draws, so only stateAfter can tell them apart there. The literal with \xF6 is split because
    // the C after it would otherwise be read as another hex digit of the escape.
    const OptionsVector vectors[] = {
        {"defaults", 4711u, {17, 733, 401, 29}, TableKind::Known, 63, 6, 16, {false, false},
         ",sDkvv(\xA7rbuE", 0xF1430DF1FCD54E9Full},
        {"swapped lengths", 99u, {999, 1000, 3, 1000}, TableKind::NearMax, 33, 12, 4, {false, false},
         "PHXiIypZXK", 0xEBFDCF195F1951E8ull},
        {"equal lengths draw no length", 5u, {1000, 997, 0, 1000}, TableKind::Negative, 63, 8, 8, {false, false},
         "bk:4Z\xD6?/", 0xCA7A1BE59DEDAC12ull},
        {"neighbours", 2024u, {3, 617, 88, 5}, TableKind::Known, 2, 1, 2, {false, false}, "6", 0xF7BB974BB01052EDull},
        {"only space", 3u, {250, 999, 7, 123}, TableKind::Extremes, 8, 3, 3, {false, false},
         "   ", 0x2D0E3E802C81DE25ull},
        {"umlauts with letters, always lower", 123u, {3, 617, 88, 5}, TableKind::Known, 49, 10, 12, {true, false},
         "AvGV\xF6" "Ckpiw", 0x2382FA07BD17F5CEull},
    };
    for (const auto& v : vectors) {
        SCOPED_TRACE(v.name);
        // Every vector installs its own inputs in full, so the order of the vectors doesn't
        // matter.
        Install({v.seed, v.stir, v.table}, v.policy);
        EXPECT_EQ(BuildFromOptions(v.flags, v.minimum, v.maximum), v.password);
        EXPECT_EQ(RandomSource::state, v.stateAfter);
    }
}

TEST_F(BuilderTest, PatternsGiveKnownPasswordsAndDraws) {
    struct PatternVector {
        const char* name;
        std::uint32_t seed;
        StirValues stir;
        TableKind table;
        std::string pattern;
        UmlautPolicyData policy;
        std::string password;
        std::uint64_t stateAfter;
    };
    // Text, the two literals and backslash escapes without a class leave the generator at its
    // seed. A dollar always draws its count before the class is looked at, so "$-0" adds nothing
    // and still moves the state by one draw: "-0" reads as 0 but isn't the literal "00". In "$
    // 2-$+4" the dash between the escapes is plain text, giving three digits, the dash and nine
    // special characters.
    const PatternVector vectors[] = {
        {"worked example", 4711u, {17, 733, 401, 29}, TableKind::Known, "\\01AAA$02", {false, false},
         "rAAA681620", 0x7BAFA96AB44AAC09ull},
        {"literal text draws nothing", 4711u, {17, 733, 401, 29}, TableKind::Known, "Abc-123", {false, false},
         "Abc-123", kSeed4711},
        {"literals", 4711u, {17, 733, 401, 29}, TableKind::Known, "100$00\\00x", {false, false},
         "100$\\x", kSeed4711},
        {"dollar umlauts ignore the policy", 2024u, {500, 1000, 1000, 0}, TableKind::NearMax, "$16", {true, false},
         "\xDC\xDC\xDC\xF6\xC4", 0xB3826373E89AB664ull},
        {"escapes with no class draw nothing", 4711u, {17, 733, 401, 29}, TableKind::Known, "x\\64y\\abz",
         {false, false}, "xyz", kSeed4711},
        {"dollar with no class draws only its count", 4711u, {17, 733, 401, 29}, TableKind::Known, "$-0z",
         {false, false}, "z", kSeed4711OneDraw},
        {"escape swallows a dollar", 4711u, {17, 733, 401, 29}, TableKind::Known, "\\$05", {false, false},
         "5", kSeed4711},
        {"all bits: 63, -1, 99", 31337u, {250, 999, 7, 123}, TableKind::Negative, "\\63\\-1\\99", {false, false},
         "e~j", 0xE22CBB639CD8DB97ull},
        {"escape at the very end", 9u, {3, 617, 88, 5}, TableKind::Known, "ab\\1", {false, false},
         "abh", 0x0B22B1C710AEB719ull},
        {"dollar with blank and sign", 77u, {999, 1000, 3, 1000}, TableKind::Extremes, "$ 2-$+4", {false, false},
         "910-&/&/(&(//", 0x28801A4BF076B9EEull},
    };
    for (const auto& v : vectors) {
        SCOPED_TRACE(v.name);
        Install({v.seed, v.stir, v.table}, v.policy);
        EXPECT_EQ(BuildFromPattern(v.pattern), v.password);
        EXPECT_EQ(RandomSource::state, v.stateAfter);
    }
}

// Random inputs, options and patterns of every kind of element: the engine's
// passwords and draws must be those of the step-by-step reference.
TEST_F(BuilderTest, BuildsMatchTheNaiveReference) {
    std::mt19937 rng(4242);
    // The standard doesn't fix how the distribution maps the numbers of rng, so the cases can
    // differ between libraries. That does no harm, because the expected result is worked out anew
    // for each case.
    auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // 22 entries, matching the index range 0 to 21 below. The single "0" makes an escape take its
    // second character from the next element, and the entries with a backslash or dollar make it
    // swallow what looks like the start of another escape.
    const std::string numbers[] = {"00", "01", "02", "04", "08", "16", "17", "32", "48", "63", "99",
                                   "64", "-1", "+5", " 3", "ab", "$0", "\\0", "0", "7x", "\\\\", "$$"};
    // The dollar and the backslash among these start an escape in the finished pattern, with
    // whatever follows as its number.
    const std::string literals = "xyzA09-$\\ \xE4";  // 11 characters
    auto randomPattern = [&](std::size_t prefix) {
        std::string pattern(prefix, 'x');
        // At least one element is added, so the pattern isn't empty and size() - 1 below can't
        // wrap around. The cut thus leaves one character or more.
        const int elements = uniform(1, 12);
        for (int k = 0; k < elements; ++k) {
            switch (uniform(0, 2)) {
                case 0: pattern += literals[static_cast<std::size_t>(uniform(0, 10))]; break;
                case 1: pattern += "\\" + numbers[uniform(0, 21)]; break;
                default: pattern += "$" + numbers[uniform(0, 21)]; break;
            }
        }
        // Cutting the end leaves escapes with one or no character of NN.
        const auto cut = std::min(static_cast<std::size_t>(uniform(0, 2)), pattern.size() - 1);
        pattern.resize(pattern.size() - cut);
        return pattern;
    };
    for (int round = 0; round < 400; ++round) {
        EngineInputs in;
        in.seed = static_cast<std::uint32_t>(rng());
        in.stir = {uniform(0, 1000), uniform(0, 1000), uniform(0, 1000), uniform(0, 1000)};
        // Odd rounds use entries in the range a key press yields, even rounds any 32-bit value,
        // negative ones included.
        for (auto& entry : in.table) entry = round % 2 ? uniform(20, 200) : static_cast<std::int32_t>(rng());
        in.alwaysLower = uniform(0, 1) == 1;
        in.alwaysUpper = uniform(0, 1) == 1;
        in.special = std::string(static_cast<std::size_t>(uniform(1, 40)), '?');
        // The zero byte is left out of the set; PickCharacter returns it to say that there was no
        // candidate.
        for (char& ch : in.special) ch = static_cast<char>(uniform(1, 255));
        InstallInEngine(in);
        // The reference gets its own copy of the inputs and its own generator, so running it first
        // doesn't disturb the engine's globals.
        naive::World world = NaiveWorld(in);
        if (round % 4 == 0) {
            // The two lengths are drawn independently, so reversed and equal bounds occur as well
            // as ordered ones.
            const CharClassFlags flags = uniform(1, 63);
            const int minimum = uniform(1, 99);
            const int maximum = uniform(1, 99);
            const std::string expected = naive::FromOptions(world, flags, minimum, maximum);
            ASSERT_EQ(BuildFromOptions(flags, minimum, maximum), expected)
                << "round " << round << ", flags " << flags << ", " << minimum << ".." << maximum;
        } else {
            // Every fifth pattern runs into the limits of pattern and result.
            const auto prefix = round % 5 == 0 ? static_cast<std::size_t>(uniform(1440, 1499)) : 0;
            // With up to 1499 leading 'x' and up to 12 elements, the pattern can pass the reading
            // limit, and a dollar run can pass the result limit.
            const std::string pattern = randomPattern(prefix);
            const std::string expected = naive::FromPattern(world, pattern);
            ASSERT_EQ(BuildFromPattern(pattern), expected) << "round " << round << ", pattern " << pattern;
        }
        // Compared in every round, because equal text doesn't prove equal draws, for instance when
        // a dollar without a class adds nothing.
        ASSERT_EQ(RandomSource::state, world.generator.state) << "round " << round;
    }
}

// The 1500th character of a pattern is never read: "\00" or "$00" cut after
// its first zero is an escape with the number 0 instead of a literal.
TEST_F(BuilderTest, PatternIsReadUpTo1499Characters) {
    struct LimitCase {
        const char* name;
        std::size_t xs;  // the pattern: this many 'x', then `end`
        std::string end;
        std::size_t expectedXs;
        std::string expectedEnd;
        std::uint64_t stateAfter;
    };
    // 1496 + 3 = 1499 characters are still read in full, while 1497 + 3 = 1500 lose the last zero.
    // The cut case uses a dollar because "$0" leaves one draw in the state; a cut "\0" would add
    // nothing and draw nothing. With 1499 'x' the escape begins just behind the limit, so it draws
    // nothing either.
    const LimitCase cases[] = {
        {"1498 characters, literal at the end", 1495, "\\00", 1495, "\\", kSeed4711},
        {"1499 characters, literal at the end", 1496, "\\00", 1496, "\\", kSeed4711},
        {"1500 characters: \"$0\" draws a count and adds nothing", 1497, "$00", 1497, "", kSeed4711OneDraw},
        {"an escape behind the limit is not read", 1499, "\\01", 1499, "", kSeed4711},
        {"long text is cut", 2000, "", 1499, "", kSeed4711},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected states count from a fresh seed, so what the case before has drawn must be
        // undone.
        RandomSource::Seed(4711);
        EXPECT_EQ(BuildFromPattern(std::string(c.xs, 'x') + c.end), std::string(c.expectedXs, 'x') + c.expectedEnd);
        EXPECT_EQ(RandomSource::state, c.stateAfter);
    }
}

// Dollar runs that would carry the result past 1499 characters stop at
// exactly 1499, and nothing more is drawn: the states were worked out with
// the naive reference, whose draws end with the 1499th character.
TEST_F(BuilderTest, ResultStopsAt1499WithoutFurtherDraws) {
    struct ResultCase {
        const char* name;
        std::uint32_t seed;
        std::string pattern;
        std::string tail;  // behind the run of 'x'
        std::uint64_t stateAfter;
    };
    // Both patterns are exactly 1499 characters long, so each escape is read whole and only the
    // result limit takes effect. 1496 + 3 and 1490 + 9 both make 1499.
    const ResultCase cases[] = {
        // The count drawn is 10; three picks fill the result.
        {"limit in the middle of a run", 3000105773u, std::string(1496, 'x') + "$01", "bpu", 0xABCF9AC9DBE3D241ull},
        // The first count is 9 and fills the result; the next runs draw no count.
        {"limit at the end of a run", 3000000003u, std::string(1490, 'x') + "$01$01$01", "gplnkoooe",
         0x792A0F0FC9D06371ull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InstallKnown(c.seed);
        const std::string out = BuildFromPattern(c.pattern);
        EXPECT_EQ(out.size(), 1499u);
        // Comparing the whole text also shows that the picks made before the limit are kept and
        // that the 'x' run is intact.
        EXPECT_EQ(out, std::string(1499 - c.tail.size(), 'x') + c.tail);
        EXPECT_EQ(RandomSource::state, c.stateAfter);
    }
}

TEST_F(BuilderTest, LengthRangeExcludesTheMaximumAndSwaps) {
    struct RangeCase {
        const char* name;
        int min;
        int max;
        std::size_t lo;
        std::size_t hi;
    };
    const RangeCase cases[] = {
        {"defaults", 6, 16, 6, 15},
        {"swapped", 12, 4, 4, 11},
        {"neighbours", 1, 2, 1, 1},
        {"equal", 8, 8, 8, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<std::size_t> lengths;
        // One selected class of single-byte letters makes size() the drawn length. The number of
        // different lengths together with the smallest and the largest shows that none in between
        // is missing: 6 to 15 must give ten.
        for (int i = 0; i < 500; ++i) lengths.insert(BuildFromOptions(kLowercase, c.min, c.max).size());
        EXPECT_EQ(*lengths.begin(), c.lo);
        EXPECT_EQ(*lengths.rbegin(), c.hi);
        EXPECT_EQ(lengths.size(), c.hi - c.lo + 1);
    }
}

TEST_F(BuilderTest, EscapeNumbersReadLikeAtoi) {
    struct NumberCase {
        std::string nn;
        CharClassFlags expected;
    };
    // Leading white space and one sign are accepted, reading stops at the first character that
    // isn't a digit, and no digits at all give 0. The sign is kept, so "-1" stays -1 and selects
    // every class later on.
    const NumberCase cases[] = {
        {"01", 1}, {"63", 63}, {"-1", -1}, {"+5", 5}, {" 7", 7}, {"\t9", 9},
        {"1a", 1}, {"ab", 0}, {"$0", 0}, {"0", 0}, {"", 0}, {"- ", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeNumber(c.nn), c.expected) << "NN \"" << c.nn << "\"";
}

TEST_F(BuilderTest, CountsDynamicElements) {
    // Counts each escape except the two literals, even one that adds nothing, such as "$64" or a
    // backslash at the end. The scan steps over the two characters of the number as building does,
    // so in "\\01" the second backslash belongs to the first escape and the count is 1.
    const std::pair<std::string, int> cases[] = {
        {"\\01AAA$02", 2},
        {"\\10\\20", 2},
        {"\\00$00", 0},
        {"", 0},
        {"\\\\01", 1},
        {"abc\\", 1},
        {"$64", 1},
        // Only the first 1499 characters count: a literal cut after its
        // first zero becomes an element, an escape behind the limit is none.
        {std::string(1496, 'x') + "\\00", 0},
        {std::string(1497, 'x') + "\\00", 1},
        {std::string(1496, 'x') + "$01", 1},
        {std::string(1499, 'x') + "$01", 0},
    };
    for (const auto& [pattern, expected] : cases) {
        // Shows at most the last six characters on failure, since some patterns are about 1500
        // characters long and differ only at the end.
        const std::string end = pattern.substr(pattern.size() > 6 ? pattern.size() - 6 : 0);
        EXPECT_EQ(CountDynamicElements(pattern), expected) << pattern.size() << " characters, ending " << end;
    }
}

// RefusalOf returns the message to show, or a null pointer when the request can be built.
TEST_F(BuilderTest, RefusesEmptyChoices) {
    PasswordRequest options;
    options.flags = 0;
    EXPECT_STREQ(RefusalOf(options), "Sie müssen mindestens einen Zeichen-Typ angeben!");
    // Not zero, but without one of the six class bits, so it is refused just like 0.
    options.flags = 64;
    EXPECT_STREQ(RefusalOf(options), "Sie müssen mindestens einen Zeichen-Typ angeben!");
    PasswordRequest pattern;
    pattern.optionsMode = false;
    EXPECT_STREQ(RefusalOf(pattern), "Sie haben noch kein Passwort-Muster angegeben!");
    // Plain text without a single escape is a valid pattern; only an empty one is refused.
    pattern.pattern = "x";
    EXPECT_EQ(RefusalOf(pattern), nullptr);
}

}  // namespace
