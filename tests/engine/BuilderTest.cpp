#include "engine/Builder.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/CodeTable.h"
#include "engine/RandomSource.h"

namespace {

const std::string kLower = "abcdefghijklmnopqrstuvwxyz";
const std::string kDigitText = "0123456789";
const std::string kAllUmlauts = "\xC4\xDC\xD6\xE4\xF6\xFC";

bool AllIn(const std::string& text, const std::string& allowed) {
    return text.find_first_not_of(allowed) == std::string::npos;
}

class BuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        RandomSource::Seed(4711);
        ResetCharacterSettings();
        for (int i = 0; i < kCodeTableSize; ++i) CodeTable[i] = 20 + (i * 53) % 181;
        // Non-zero stir values, so picks vary across the candidate string.
        StirState::counter1 = 17;
        StirState::value1 = 733;
        StirState::counter2 = 401;
        StirState::value2 = 29;
    }
    void TearDown() override {
        ResetCodeTable();
        ResetCharacterSettings();
        StirState::Reset();
    }
    // Varies the stir values between passwords as the timers would.
    void Tick() {
        StirState::Tick1();
        StirState::Tick2();
    }
};

struct PatternCase {
    const char* name;
    std::string pattern;
    std::string expected;
};

TEST_F(BuilderTest, CopiesTextAndLiteralEscapes) {
    const PatternCase cases[] = {
        {"backslash literal", "\\00", "\\"},
        {"dollar literal", "$00", "$"},
        {"literal after text", "100$00", "100$"},
        {"no escapes", "Abc-123", "Abc-123"},
        {"umlauts copied as bytes", "\xE4\xDF", "\xE4\xDF"},
        {"backslash at the end swallows nothing", "ab\\", "ab"},
        {"dollar at the end draws nothing", "ab$", "ab"},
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
    struct DrawCase { const char* name; std::string pattern; std::string allowed; };
    const DrawCase cases[] = {
        {"lowercase at the very end", "\\1", kLower},
        {"digits", "\\02", kDigitText},
        {"space", "\\08", " "},
        {"99 acts like 35", "\\99", kLower + kDigitText + "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {"plus sign", "\\+2", kDigitText},
        {"leading blank", "\\ 2", kDigitText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 50; ++i) {
            Tick();
            const std::string out = BuildFromPattern(c.pattern);
            ASSERT_EQ(out.size(), 1u);
            ASSERT_TRUE(AllIn(out, c.allowed)) << out;
        }
    }
}

TEST_F(BuilderTest, MinusOneAnd63SelectEveryClass) {
    std::set<char> seen63, seenMinus1;
    for (int i = 0; i < 3000; ++i) {
        Tick();
        seen63.insert(BuildFromPattern("\\63")[0]);
        seenMinus1.insert(BuildFromPattern("\\-1")[0]);
    }
    for (const std::set<char>* seen : {&seen63, &seenMinus1}) {
        EXPECT_TRUE(seen->count('a') + seen->count('z') > 0 || seen->size() > 60);
        bool digit = false, upper = false, special = false;
        for (char c : *seen) {
            digit |= c >= '0' && c <= '9';
            upper |= c >= 'A' && c <= 'Z';
            special |= std::string(kDefaultSpecialCharSet).find(c) != std::string::npos;
        }
        EXPECT_TRUE(digit && upper && special);
    }
}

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

TEST_F(BuilderTest, DollarDrawsTheCountBeforeItsPicks) {
    RandomSource::Seed(99);
    const int count = RandomSource::Next() % 10 + 1;
    for (int i = 0; i < count; ++i) PickCharacter(kDigits);
    const std::uint64_t expectedState = RandomSource::state;
    RandomSource::Seed(99);
    EXPECT_EQ(BuildFromPattern("$02").size(), static_cast<std::size_t>(count));
    EXPECT_EQ(RandomSource::state, expectedState);
}

TEST_F(BuilderTest, PatternIsReadUpTo1499Characters) {
    std::string pattern;
    for (int i = 0; i < 600; ++i) pattern += "\\01";
    // 499 whole escapes fit; the 500th is cut to "\0", a number selecting no class.
    EXPECT_EQ(BuildFromPattern(pattern).size(), 499u);
    EXPECT_EQ(BuildFromPattern(std::string(2000, 'x')), std::string(1499, 'x'));
}

TEST_F(BuilderTest, ResultStopsAt1499WithoutFurtherDraws) {
    const std::string pattern = std::string(1495, 'x') + "$01";
    RandomSource::Seed(5);
    const int count = RandomSource::Next() % 10 + 1;
    const int picks = std::min(count, 4);
    for (int i = 0; i < picks; ++i) PickCharacter(kLowercase);
    const std::uint64_t expectedState = RandomSource::state;
    RandomSource::Seed(5);
    EXPECT_EQ(BuildFromPattern(pattern).size(), 1495u + static_cast<std::size_t>(picks));
    EXPECT_EQ(RandomSource::state, expectedState);
}

TEST_F(BuilderTest, EqualLengthsDrawNoLength) {
    for (int i = 0; i < 8; ++i) PickCharacter(kAllClasses);
    const std::uint64_t expectedState = RandomSource::state;
    RandomSource::Seed(4711);
    EXPECT_EQ(BuildFromOptions(kAllClasses, 8, 8).size(), 8u);
    EXPECT_EQ(RandomSource::state, expectedState);
}

TEST_F(BuilderTest, LengthRangeExcludesTheMaximumAndSwaps) {
    struct RangeCase { const char* name; int min; int max; std::size_t lo; std::size_t hi; };
    const RangeCase cases[] = {
        {"defaults", 6, 16, 6, 15},
        {"swapped", 12, 4, 4, 11},
        {"neighbours", 1, 2, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<std::size_t> lengths;
        for (int i = 0; i < 500; ++i) lengths.insert(BuildFromOptions(kLowercase, c.min, c.max).size());
        EXPECT_EQ(*lengths.begin(), c.lo);
        EXPECT_EQ(*lengths.rbegin(), c.hi);
        EXPECT_EQ(lengths.size(), c.hi - c.lo + 1);
    }
}

TEST_F(BuilderTest, OnlySpaceGivesSpaces) {
    EXPECT_EQ(BuildFromOptions(kSpace, 3, 3), "   ");
}

TEST_F(BuilderTest, EscapeNumbersReadLikeAtoi) {
    struct NumberCase { std::string nn; CharClassFlags expected; };
    const NumberCase cases[] = {
        {"01", 1}, {"63", 63}, {"-1", -1}, {"+5", 5}, {" 7", 7}, {"\t9", 9},
        {"1a", 1}, {"ab", 0}, {"$0", 0}, {"0", 0}, {"", 0}, {"- ", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeNumber(c.nn), c.expected) << "NN \"" << c.nn << "\"";
}

TEST_F(BuilderTest, CountsDynamicElements) {
    const std::pair<std::string, int> cases[] = {
        {"\\01AAA$02", 2}, {"\\10\\20", 2}, {"\\00$00", 0}, {"", 0},
        {"\\\\01", 1}, {"abc\\", 1}, {"$64", 1},
    };
    for (const auto& [pattern, expected] : cases) EXPECT_EQ(CountDynamicElements(pattern), expected) << pattern;
}

TEST_F(BuilderTest, RefusesEmptyChoices) {
    PasswordRequest options;
    options.flags = 0;
    EXPECT_STREQ(RefusalOf(options), "Sie müssen mindestens einen Zeichen-Typ angeben!");
    options.flags = 64;
    EXPECT_STREQ(RefusalOf(options), "Sie müssen mindestens einen Zeichen-Typ angeben!");
    PasswordRequest pattern;
    pattern.optionsMode = false;
    EXPECT_STREQ(RefusalOf(pattern), "Sie haben noch kein Passwort-Muster angegeben!");
    pattern.pattern = "x";
    EXPECT_EQ(RefusalOf(pattern), nullptr);
}

}  // namespace
