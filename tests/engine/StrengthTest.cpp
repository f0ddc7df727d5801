/*
 * Holds EstimateStrength to entropies worked out independently: the bits of free choice that
 * lengths and classes allow, the bits the sampled picker leaves of them, and the ceiling set by
 * seed and stir values. A request goes in with a sampling size, and the resulting estimate is
 * checked field by field or passed on to DescribeStrength and StrengthJson. The code table, the
 * special set, the umlaut policy, the generator and the stir values are globals, so a test must
 * set the ones it depends on before it asks for an estimate. Two further tests check that
 * estimating leaves the generator and stir values untouched and that its numbers do not depend on
 * them.
 */
#include "engine/Strength.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CodeTableBytes.h"
#include "EngineStateGuard.h"
#include "Requests.h"
#include "engine/Builder.h"
#include "engine/CodeTable.h"
#include "engine/Common.h"
#include "engine/RandomSource.h"

namespace {

// Rounding only: the inequalities hold exactly in the mathematics.
constexpr double kRounding = 1e-9;

// Enough picks for what does not depend on the sample's size; the limits
// and the texts are checked with the programs' own sampling.
const StrengthSampling kQuick{2000, 6000};

// log2 of n^lo + ... + n^hi, summed term by term: the oracle of the closed form.
double Log2Sum(double n, int lo, int hi) {
    double sum = 0;
    // Both ends are included: n = 10 with lengths 3 to 5 gives 1000 + 10000 + 100000 = 111000
    // strings, or 16.76 bits. Length 0 adds 1, the empty string.
    for (int length = lo; length <= hi; ++length) sum += std::pow(n, length);
    return std::log2(sum);
}

// A $nn escape draws its count as 1 to 10, so a run over one single character still has ten
// outcomes, 3.32 bits.
double Log2RunChoices(double n) { return Log2Sum(n, 1, 10); }

// Keeps the order of classSets, so comparing the result also pins the order in which the estimate
// lists its sets.
std::vector<CharClassFlags> FlagsOf(const StrengthEstimate& e) {
    std::vector<CharClassFlags> flags;
    for (const ClassSetSample& s : e.classSets) flags.push_back(s.flags);
    return flags;
}

// GoogleTest builds the fixture anew for each test and constructs its members before SetUp runs,
// so engineState exists before the code table is overwritten.
class StrengthTest : public ::testing::Test {
protected:
    void SetUp() override {
        const TestTable table = KnownTable();
        // Picks add up entries of this table, so the measured entropies hold for this table only.
        // A test that wants another one overwrites it afterwards.
        for (int i = 0; i < kCodeTableSize; ++i) CodeTable[i] = table[static_cast<std::size_t>(i)];
    }

    EngineStateGuard engineState;
};

// Shared by the options and the pattern test. choiceBits is the expected log2 of the number of
// choices, and classSets the expected sets in the order reported.
struct ChoiceCase {
    const char* name;
    PasswordRequest request;
    double choiceBits;
    std::vector<CharClassFlags> classSets;
};

TEST_F(StrengthTest, ChoiceBitsCountWhatLengthsAndClassesAllow) {
    const double digits = std::log2(10.0);
    // A maximum above the minimum is itself never reached: 3 to 6 builds lengths 3, 4 and 5. From
    // -2 to 2 the lengths are -2 to 1, where the first three all give the empty password and
    // length 1 gives ten more, hence log2(11). All classes together have 26 + 10 + 27 + 1 + 6 + 26
    // = 96 characters.
    const ChoiceCase cases[] = {
        {"digits, 12", Options(kDigits, 12, 12), 12 * digits, {kDigits}},
        {"lowercase, 8", Options(kLowercase, 8, 8), 8 * std::log2(26.0), {kLowercase}},
        {"only the six low bits count", Options(64 | kDigits, 12, 12), 12 * digits, {kDigits}},
        {"the space alone has one password per length", Options(kSpace, 8, 8), 0, {kSpace}},
        {"lengths 3 to 5: the maximum only when equal", Options(kDigits, 3, 6), Log2Sum(10, 3, 5), {kDigits}},
        {"a minimum above the maximum swaps", Options(kDigits, 6, 3), Log2Sum(10, 3, 5), {kDigits}},
        {"1 to 98 of all classes", Options(kAllClasses, 1, 99), Log2Sum(96, 1, 98), {kAllClasses}},
        {"length 0 is the empty password", Options(kDigits, 0, 3), Log2Sum(10, 0, 2), {kDigits}},
        {"lengths below 1 all build the empty password", Options(kDigits, -2, 2), std::log2(1 + 10.0), {kDigits}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StrengthEstimate e = EstimateStrength(c.request, kQuick);
        // The tolerance grows with the expected value, about 4e-8 for 39.86 bits, and stays at
        // 1e-9 where 0 bits are expected, so a purely relative bound cannot shrink to nothing.
        EXPECT_NEAR(e.choiceBits, c.choiceBits, 1e-9 * (1 + c.choiceBits));
        EXPECT_EQ(FlagsOf(e), c.classSets);
    }
}

TEST_F(StrengthTest, PatternChoicesFollowTheEscapes) {
    const double digits = std::log2(10.0);
    // An escape takes the two characters after it and reads them as a decimal number, of which the
    // low six bits count: 64 leaves no class, while -1 sets all six. Independent escapes add their
    // bits. In the last case 1496 letters and the three characters of \02 fill the 1499 that are
    // read, so \01 contributes neither bits nor a set.
    const ChoiceCase cases[] = {
        {"one digit", Pattern("\\02"), digits, {kDigits}},
        {"literal text adds nothing", Pattern("ab-\\02xy"), digits, {kDigits}},
        {"\\00 and $00 are literals", Pattern("\\00\\02$00"), digits, {kDigits}},
        {"a run of 1 to 10 digits", Pattern("$02"), Log2RunChoices(10), {kDigits}},
        {"a run of spaces differs only in length", Pattern("$08"), digits, {kSpace}},
        {"one space adds nothing", Pattern("\\08"), 0, {kSpace}},
        {"flags without a class draw nothing", Pattern("\\64$64x"), 0, {}},
        {"only literals", Pattern("\\00"), 0, {}},
        {"an escape at the end takes what is left", Pattern("x\\1"), std::log2(26.0), {kLowercase}},
        {"a blank and a sign read as a number", Pattern("\\ 2\\-1"), digits + std::log2(96.0),
         {kDigits, kAllClasses}},
        {"sets listed once, in order", Pattern("\\32\\01$03$02\\01"),
         2 * std::log2(26.0) + std::log2(26.0) + Log2RunChoices(36) + Log2RunChoices(10),
         {kLowercase, kDigits, kLowercase | kDigits, kUppercase}},
        {"the pattern is read up to 1499 characters", Pattern(std::string(1496, 'x') + "\\02\\01"), digits,
         {kDigits}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StrengthEstimate e = EstimateStrength(c.request, kQuick);
        EXPECT_NEAR(e.choiceBits, c.choiceBits, 1e-9 * (1 + c.choiceBits));
        EXPECT_EQ(FlagsOf(e), c.classSets);
    }
}

// distinct is the expected alphabet size after duplicates are dropped; repeats tells whether some
// character stands more than once among the candidates.
struct DistinctCase {
    const char* name;
    std::string special;
    bool alwaysLower, alwaysUpper;
    CharClassFlags flags;
    int distinct;
    bool repeats;
};

TEST_F(StrengthTest, ClassSizeIsTheNumberOfDistinctCharacters) {
    const DistinctCase cases[] = {
        {"default special set", kDefaultSpecialCharSet, false, false, kSpecialChars, 27, false},
        {"duplicates count once", "!!?" "?!", false, false, kSpecialChars, 2, true},
        {"a special letter is a lowercase one too", "!a", false, false, kSpecialChars | kLowercase, 27, true},
        {"lower with umlauts", kDefaultSpecialCharSet, false, false, kLowercase | kUmlauts, 29, false},
        {"lower, both policies: no umlauts", kDefaultSpecialCharSet, true, true, kLowercase | kUmlauts, 26, false},
        {"both cases with umlauts", kDefaultSpecialCharSet, false, false, kLowercase | kUppercase | kUmlauts, 58, false},
        {"both cases, umlauts always lower", kDefaultSpecialCharSet, true, false, kLowercase | kUppercase | kUmlauts,
         55, false},
        {"umlauts alone ignore the policy", kDefaultSpecialCharSet, true, true, kUmlauts, 6, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpecialCharSet = c.special;
        UmlautPolicy.alwaysLower = c.alwaysLower;
        UmlautPolicy.alwaysUpper = c.alwaysUpper;
        // Equal minimum and maximum fix the length at 4, so the choice bits are just four times
        // the log2 of the alphabet: two distinct characters give 4 bits.
        const StrengthEstimate e = EstimateStrength(Options(c.flags, 4, 4), kQuick);
        // Must stop the test on failure, because the lines below index the first set.
        ASSERT_EQ(e.classSets.size(), 1u);
        EXPECT_EQ(e.classSets[0].distinct, c.distinct);
        // Only an upper bound, since a finite sample may miss a character that the picker can
        // produce.
        EXPECT_LE(e.classSets[0].observed, c.distinct);
        EXPECT_EQ(e.classSets[0].repeats, c.repeats);
        EXPECT_NEAR(e.choiceBits, 4 * std::log2(static_cast<double>(c.distinct)), 1e-9);
    }
}

TEST_F(StrengthTest, MeasuredBitsNeverExceedTheChoices) {
    std::string fullSet;
    // The values 0x21 to 0xFF are 223 characters, so filling 259 places wraps round and repeats
    // the first 36. The full set therefore also covers duplicates.
    for (int b = 0x21; fullSet.size() < kSpecialCharSetCapacity; b = b == 0xFF ? 0x21 : b + 1) {
        fullSet += static_cast<char>(b);
    }
    struct Case {
        const char* name;
        std::string special;
        PasswordRequest request;
    };
    const Case cases[] = {
        {"default classes, 16", kDefaultSpecialCharSet, Options(kLowercase | kDigits | kUppercase, 16, 16)},
        {"default classes, 6 to 15", kDefaultSpecialCharSet, Options(kLowercase | kDigits | kUppercase, 6, 16)},
        {"all classes, 259 specials, 99", fullSet, Options(kAllClasses, 99, 99)},
        {"umlauts, 1 to 98", kDefaultSpecialCharSet, Options(kUmlauts, 1, 99)},
        {"space, lengths down to 0", kDefaultSpecialCharSet, Options(kSpace, 0, 5)},
        {"digits, lengths below 1", kDefaultSpecialCharSet, Options(kDigits, -3, 4)},
        {"pattern of escapes and runs", kDefaultSpecialCharSet, Pattern("\\32\\01$03$02")},
        {"pattern of a space run", kDefaultSpecialCharSet, Pattern("$08")},
        {"repeated special characters", "!!!!!!!!!?", Pattern("\\04$04ab\\04")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpecialCharSet = c.special;
        const StrengthEstimate e = EstimateStrength(c.request, kQuick);
        // Min-entropy cannot exceed Shannon entropy, nor can that exceed the log2 of the number of
        // outcomes. pickerShannonBits and choiceMinBits are deliberately not compared: with
        // varying lengths the first counts the average length and the second the shortest, so
        // either may be larger.
        EXPECT_LE(e.pickerMinBits, e.pickerShannonBits + kRounding);
        EXPECT_LE(e.pickerShannonBits, e.choiceBits + kRounding);
        EXPECT_LE(e.pickerMinBits, e.choiceMinBits + kRounding);
        EXPECT_LE(e.choiceMinBits, e.choiceBits + kRounding);
        EXPECT_GE(e.pickerMinBits, 0);
        // Exact equality is right here, as the strength must be one of the two values and not a
        // fresh calculation.
        EXPECT_EQ(e.strengthBits, std::min(e.pickerMinBits, e.generatorBits));
        // The same ordering must hold for each set by itself; a sum over positions could hide a
        // single set that breaks it.
        for (const ClassSetSample& s : e.classSets) {
            SCOPED_TRACE(s.flags);
            EXPECT_LE(s.observed, s.distinct);
            EXPECT_LE(s.minEntropyPerPosition, s.shannonPerPosition + kRounding);
            EXPECT_LE(s.shannonPerPosition, s.choiceBitsPerPosition + kRounding);
        }
    }
}

TEST_F(StrengthTest, MinEntropyCountsTheShortestLengthAndRun) {
    const StrengthEstimate fixed = EstimateStrength(Options(kDigits, 4, 4), kQuick);
    // The per-position values of this fixed-length estimate serve as the reference below. That
    // works because the same class set, settings and sample size give the same measurement again.
    const double h = fixed.classSets[0].minEntropyPerPosition;
    const double shannon = fixed.classSets[0].shannonPerPosition;
    EXPECT_GT(h, 0);

    const StrengthEstimate varying = EstimateStrength(Options(kDigits, 4, 8), kQuick);  // 4 to 7
    // Lengths 4 to 7 are four equally likely cases, 2 bits. The likeliest password has the
    // shortest length, so min-entropy counts 4 positions, while Shannon entropy counts the mean of
    // 5.5.
    EXPECT_NEAR(varying.pickerMinBits, 2 + 4 * h, 1e-9);
    EXPECT_NEAR(varying.pickerShannonBits, 2 + 5.5 * shannon, 1e-9);
    EXPECT_NEAR(varying.choiceMinBits, 2 + 4 * std::log2(10.0), 1e-9);

    const StrengthEstimate run = EstimateStrength(Pattern("a$02"), kQuick);
    // The literal 'a' adds nothing. The count of 1 to 10 gives log2(10) bits, the shortest run one
    // position and the average run 5.5.
    EXPECT_NEAR(run.pickerMinBits, std::log2(10.0) + h, 1e-9);
    EXPECT_NEAR(run.pickerShannonBits, std::log2(10.0) + 5.5 * shannon, 1e-9);
}

struct LimitCase {
    const char* name;
    std::string special;
    PasswordRequest request;
    StrengthLimit limit;
};

TEST_F(StrengthTest, NamesWhatLimits) {
    const LimitCase cases[] = {
        // About 95 bits of choices, far above the 71.9 of seed and stir values.
        {"16 letters and digits: the generator", kDefaultSpecialCharSet,
         Options(kLowercase | kDigits | kUppercase, 16, 16), StrengthLimit::Generator},
        // A fold lands in the upper half of the five passes of candidates, so
        // six of the ten digits get three places there and four get two: the
        // most frequent digit comes some 25 % more often than a tenth.
        {"12 digits: the picker", kDefaultSpecialCharSet, Options(kDigits, 12, 12), StrengthLimit::Picker},
        // Nine of ten candidates of each pass are '!'.
        {"a special set of nine '!' and one '?'", "!!!!!!!!!?", Options(kSpecialChars, 12, 12),
         StrengthLimit::Picker},
        // One to ten spaces: the picker has nothing to favour.
        {"a run of spaces: the choices", kDefaultSpecialCharSet, Pattern("$08"), StrengthLimit::Choices},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpecialCharSet = c.special;
        // Leaves out kQuick, so the default sampling decides which limit is named.
        const StrengthEstimate e = EstimateStrength(c.request);
        EXPECT_EQ(e.limit, c.limit);
    }
}

TEST_F(StrengthTest, GeneratorCeilingIsSeedAndStirValues) {
    // The seed has 32 bits, and each of the two counters and two values ranges over 0 to 1000,
    // which is 1001 cases or 9.97 bits: 32 + 39.87 = 71.87.
    EXPECT_NEAR(GeneratorCeilingBits(), 32 + 4 * std::log2(1001.0), 1e-12);
    const StrengthEstimate e = EstimateStrength(Options(kLowercase | kDigits | kUppercase, 16, 16), kQuick);
    EXPECT_NEAR(e.choiceBits, 16 * std::log2(62.0), 1e-9);
    EXPECT_EQ(e.generatorBits, GeneratorCeilingBits());
    // Holds only while the picker keeps at least 71.87 bits over 16 characters, about 4.49 of the
    // 5.95 bits possible for each.
    EXPECT_EQ(e.strengthBits, e.generatorBits);
}

TEST_F(StrengthTest, LeavesTheNextPasswordAlone) {
    const PasswordRequest requests[] = {Options(kAllClasses, 6, 16), Pattern("\\32\\01$03$02")};
    for (const PasswordRequest& request : requests) {
        SCOPED_TRACE(request.pattern);
        RandomSource::Seed(424242);
        StirState::counter1 = 17;
        StirState::value1 = 613;
        StirState::counter2 = 999;
        StirState::value2 = 5;
        // Building first gives the password that must come out again after an estimate has been
        // made in between.
        const std::string expected = BuildPassword(request);

        // Building has advanced the generator, so it is seeded again. The stir values are not
        // reset, so the checks below also require that BuildPassword left them as they were.
        RandomSource::Seed(424242);
        const std::uint64_t state = RandomSource::state;
        // The result is dropped on purpose; only side effects on the engine's globals matter here.
        EstimateStrength(request, kQuick);
        EXPECT_EQ(RandomSource::state, state);
        EXPECT_EQ(StirState::counter1, 17);
        EXPECT_EQ(StirState::value1, 613);
        EXPECT_EQ(StirState::counter2, 999);
        EXPECT_EQ(StirState::value2, 5);
        EXPECT_EQ(BuildPassword(request), expected);
    }
}

TEST_F(StrengthTest, SameSettingsGiveTheSameNumbers) {
    const PasswordRequest request = Pattern("\\35-$04\\63");
    const StrengthEstimate first = EstimateStrength(request, kQuick);
    // Another generator state and other stir values must not matter.
    RandomSource::Seed(99);
    // Together with the new seed this changes everything a pick reads apart from the settings, so
    // an estimate that sampled from the live state would come out different.
    StirState::counter1 = StirState::value1 = StirState::counter2 = StirState::value2 = 500;
    const StrengthEstimate second = EstimateStrength(request, kQuick);
    // The JSON shows rounded figures such as 39.86, so the unrounded fields are compared exactly
    // as well.
    EXPECT_EQ(StrengthJson(first), StrengthJson(second));
    ASSERT_EQ(first.classSets.size(), second.classSets.size());
    for (std::size_t i = 0; i < first.classSets.size(); ++i) {
        EXPECT_EQ(first.classSets[i].minEntropyPerPosition, second.classSets[i].minEntropyPerPosition);
        EXPECT_EQ(first.classSets[i].shannonPerPosition, second.classSets[i].shannonPerPosition);
    }
    EXPECT_EQ(first.pickerMinBits, second.pickerMinBits);
    EXPECT_EQ(first.pickerShannonBits, second.pickerShannonBits);

    // The code table is part of the settings: another one, other numbers.
    for (int i = 0; i < kCodeTableSize; ++i) CodeTable[i] = 20 + (i * 37) % 181;
    // An estimate remembered by its request alone would fail here, because the request is
    // unchanged and only the table differs.
    EXPECT_NE(EstimateStrength(request, kQuick).pickerShannonBits, first.pickerShannonBits);
}

// Each distinct set gets the smaller of the per-set size and the budget divided by the number of
// sets: 3000 / 4 = 750, and 3000 / 63 rounds down to 47. A set that occurs twice in a pattern
// counts once. With a budget of 10 for 63 sets the division gives 0, yet one pick per set remains;
// 0 is reported only when nothing is drawn.
TEST_F(StrengthTest, SampleSizeSharesABudget) {
    struct Case {
        const char* name;
        PasswordRequest request;
        std::uint32_t samples;
        StrengthSampling sampling = {1000, 3000};
    };
    std::string allSets;
    // The leading zero is needed because an escape always takes two characters; without it \1
    // would swallow the next backslash. All 63 escapes make 189 characters, well within the 1499
    // that are read.
    for (int flags = 1; flags <= 63; ++flags) allSets += "\\" + std::string(flags < 10 ? "0" : "") + std::to_string(flags);
    const Case cases[] = {
        {"options", Options(kAllClasses, 99, 99), 1000},
        {"three sets", Pattern("\\01\\02\\03\\01"), 1000},
        {"four sets share the budget", Pattern("\\01\\02\\03\\04"), 750},
        {"all 63 sets", Pattern(allSets), 47},
        {"more sets than the budget has picks", Pattern(allSets), 1, StrengthSampling{1000, 10}},
        {"nothing drawn", Pattern("abc"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StrengthEstimate e = EstimateStrength(c.request, c.sampling);
        EXPECT_EQ(e.samplesPerClassSet, c.samples);
    }
}

TEST_F(StrengthTest, DescriptionAndJsonShowTheNumbers) {
    const StrengthEstimate e = EstimateStrength(Options(kDigits, 12, 12));  // 39.86 bits of choices
    const std::string text = DescribeStrength(e);
    const std::string json = StrengthJson(e);
    // The text is German, with a decimal comma and a point between thousands, and rounds to one
    // place: 12 * log2(10) = 39.86 becomes 39,9. The JSON below uses a decimal point and two
    // places.
    EXPECT_NE(text.find("Auswahl: 39,9 Bit"), std::string::npos) << text;
    EXPECT_NE(text.find("Zufallsgenerator: 71,9 Bit"), std::string::npos) << text;
    EXPECT_NE(text.find("200.000 Zeichen"), std::string::npos) << text;
    EXPECT_NE(text.find("Zahlen (2): 10 Zeichen, 3,3 Bit möglich"), std::string::npos) << text;
    EXPECT_NE(text.find("Begrenzt durch die Zeichenwahl"), std::string::npos) << text;
    // Ten digits contain no duplicates, so the hint about repeated characters must be absent.
    EXPECT_EQ(text.find("doppelt"), std::string::npos) << text;
    EXPECT_NE(text.find("großzügige Obergrenze"), std::string::npos) << text;
    EXPECT_NE(text.find("Nicht erfasst"), std::string::npos) << text;

    // The fragments include names, spacing and commas, so a change to the JSON layout fails here
    // even if the numbers stay right.
    for (const char* field : {"\"choice_bits\": 39.86,", "\"choice_min_entropy_bits\": 39.86,",
                              "\"generator_bits\": 71.87,", "\"limit\": \"picker\",",
                              "\"samples_per_class_set\": 200000,", "{\"flags\": 2, \"distinct\": 10, \"observed\": 10, "
                                                                    "\"repeats\": false, "
                                                                    "\"choice_bits_per_position\": 3.32,"}) {
        EXPECT_NE(json.find(field), std::string::npos) << field << "\n" << json;
    }
    EXPECT_EQ(json.front(), '{');
    EXPECT_EQ(json.substr(json.size() - 2), "}\n");

    const StrengthEstimate varying = EstimateStrength(Options(kDigits, 4, 8));
    // 15,3 is the choice min-entropy for lengths 4 to 7: 2 bits for the length and 4 * 3.32 for
    // the shortest password. All the choices together would be about 23.4 bits.
    EXPECT_NE(DescribeStrength(varying).find("bleiben davon 15,3 Bit"), std::string::npos) << DescribeStrength(varying);
    EXPECT_NE(DescribeStrength(EstimateStrength(Pattern("abc"))).find("nur aus festen Zeichen"), std::string::npos);

    // Repeated candidates are named as a cause the user can remove.
    SpecialCharSet = "!!!!!!!!!?";
    // Two distinct characters in twelve places allow at most 12 bits, far below the generator's
    // 71.9, so the generator cannot be what is named.
    const std::string repeated = DescribeStrength(EstimateStrength(Options(kSpecialChars, 12, 12), kQuick));
    EXPECT_NE(repeated.find("Begrenzt durch die Zeichenwahl"), std::string::npos) << repeated;
    EXPECT_NE(repeated.find("unter den Sonderzeichen doppelt"), std::string::npos) << repeated;
}

}  // namespace
