/*
 * Checks how the engine lays out the candidates for a set of classes, how it picks one of them,
 * and how it loads the code table that influences the pick. The layout follows the class flags,
 * the special characters and the umlaut policy; the pick then combines it with the table, the stir
 * values and the generator. Fixed vectors pin known picks, and a long random run compares the
 * engine with a naive reference, including the generator state. The loading tests fill the global
 * table with a marker first, so that untouched bytes can be recognised.
 */
#include "engine/Common.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <random>

#include "CodeTableBytes.h"
#include "EngineInputs.h"
#include "EngineStateGuard.h"
#include "FileBytes.h"
#include "TempDir.h"
#include "engine/CodeTable.h"
#include "engine/RandomSource.h"

namespace {

const std::string kLower = "abcdefghijklmnopqrstuvwxyz";
const std::string kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::string kDigitText = "0123456789";

std::string Times5(const std::string& pass) { return pass + pass + pass + pass + pass; }

// Copies by the returned length, not up to a terminator, so a wrong length shows in the
// comparison.
std::string Candidates(CharClassFlags flags) {
    char buffer[kCandidateCapacity];
    const std::size_t n = BuildCandidateString(flags, buffer);
    return std::string(buffer, n);
}

class CommonTest : public ::testing::Test {
protected:
    // There is no SetUp here. Several tests count on the table and the stir values being zero at
    // the start, for example where the pick must be the first candidate.
    EngineStateGuard engineState;
};

struct CandidateCase {
    const char* name;
    CharClassFlags flags;
    bool alwaysLower;
    bool alwaysUpper;
    std::string pass;  // one of the five identical passes
};

TEST_F(CommonTest, CandidateStringIsFivePassesInClassOrder) {
    // Within a pass the order is lowercase, digits, special characters, space, umlauts, uppercase.
    // With letters selected, the umlauts follow their case unless a switch overrides it: 17 with
    // alwaysUpper gives lowercase letters and uppercase umlauts. Each switch shuts out the other
    // case, so 17 with both has no umlauts left. 16 alone keeps all six whatever the switches say.
    const CandidateCase cases[] = {
        {"lowercase", 1, false, false, kLower},
        {"space", 8, false, false, " "},
        {"umlauts alone ignore the policy", 16, true, true, "\xC4\xDC\xD6\xE4\xF6\xFC"},
        {"all classes", 63, false, false,
         kLower + kDigitText + kDefaultSpecialCharSet + " " + "\xC4\xDC\xD6\xE4\xF6\xFC" + kUpper},
        {"higher bits are ignored", 99, false, false, kLower + kDigitText + kUpper},
        {"minus one selects every class", -1, false, false,
         kLower + kDigitText + kDefaultSpecialCharSet + " " + "\xC4\xDC\xD6\xE4\xF6\xFC" + kUpper},
        {"lower with umlauts", 17, false, false, kLower + "\xE4\xF6\xFC"},
        {"upper with umlauts", 48, false, false, "\xC4\xDC\xD6" + kUpper},
        {"lower, always upper umlauts", 17, false, true, kLower + "\xC4\xDC\xD6"},
        {"lower, both policies", 17, true, true, kLower},
        {"upper, always lower umlauts", 48, true, false, "\xE4\xF6\xFC" + kUpper},
        {"both cases, always lower", 49, true, false, kLower + "\xE4\xF6\xFC" + kUpper},
        {"both cases, always upper", 49, false, true, kLower + "\xC4\xDC\xD6" + kUpper},
        {"both cases, no policy", 49, false, false, kLower + "\xC4\xDC\xD6\xE4\xF6\xFC" + kUpper},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UmlautPolicy.alwaysLower = c.alwaysLower;
        UmlautPolicy.alwaysUpper = c.alwaysUpper;
        EXPECT_EQ(Candidates(c.flags), Times5(c.pass));
    }
}

TEST_F(CommonTest, NoClassBitsGiveNoCandidatesAndNoDraws) {
    // -64 has all higher bits set but none of the low six, so even a negative value can mean that
    // no class is selected.
    for (CharClassFlags flags : {0, 64, 128, -64}) {
        SCOPED_TRACE(flags);
        EXPECT_EQ(Candidates(flags), "");
        const std::uint64_t before = RandomSource::state;
        // The zero byte stands for no candidate. The unchanged state shows that the pick gives up
        // before it draws, so an empty class doesn't shift later results.
        EXPECT_EQ(PickCharacter(flags), '\0');
        EXPECT_EQ(RandomSource::state, before);
    }
}

TEST_F(CommonTest, SpecialCharactersKeepOrderAndDuplicates) {
    SpecialCharSet = "x!x";
    // A character listed twice takes two places in each pass and isn't merged into one.
    EXPECT_EQ(Candidates(kSpecialChars), Times5("x!x"));
}

TEST_F(CommonTest, SpecialCharSetIsLaidOutUpTo259Characters) {
    // A zero table and zero counters make the position exactly value2, so
    // the pick shows which character stands at a chosen position.
    const std::string set259 = std::string(258, '.') + "L";
    struct SetCase {
        const char* name;
        std::string set;
        std::int32_t position;
        char expected;
    };
    // Positions count from 0 across the five passes, so a full set ends its first pass at 258 and
    // its last at 5 * 259 - 1 = 1294. If the 260th character were laid out, position 259 would
    // show 'X' instead of the '.' that opens the second pass.
    const SetCase cases[] = {
        {"259th character of a full set", set259, 258, 'L'},
        {"a full set's second pass", set259, 259, '.'},
        {"last position of a full set", set259, 1294, 'L'},
        {"259th character of a longer set", set259 + "X", 258, 'L'},
        {"the 260th character is never laid out", set259 + "X", 259, '.'},
        {"far longer set", set259 + std::string(300, 'X'), 1294, 'L'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpecialCharSet = c.set;
        StirState::value2 = c.position;
        EXPECT_EQ(Candidates(kSpecialChars).size(), 1295u);
        EXPECT_EQ(PickCharacter(kSpecialChars), c.expected);
    }
    SpecialCharSet = set259 + std::string(2000, 'X');
    // 26 + 10 + 259 + 1 + 6 + 26 = 328 characters per pass, times five. The surplus of the set
    // must not push the classes behind it out of the layout.
    EXPECT_EQ(Candidates(kAllClasses).size(), 1640u);
}

TEST_F(CommonTest, ChangedSettingsTakeEffectForTheNextPick) {
    // Stir values at 0 pick the first candidate, which shows the layout used.
    SpecialCharSet = "a";
    EXPECT_EQ(PickCharacter(kSpecialChars), 'a');
    // The setting is changed directly and the engine isn't told. A layout kept from the pick
    // before would still give 'a', although flags and set length are the same.
    SpecialCharSet = "b";
    EXPECT_EQ(PickCharacter(kSpecialChars), 'b');
    SpecialCharSet = "bc";
    EXPECT_EQ(PickCharacter(kSpecialChars | kUppercase), 'b');
    EXPECT_EQ(PickCharacter(kUmlauts | kUppercase), '\xC4');
    // The flags stay the same here and only the policy changes, so the layout can't depend on the
    // flags alone.
    UmlautPolicy.alwaysLower = true;
    EXPECT_EQ(PickCharacter(kUmlauts | kUppercase), '\xE4');
}

TEST_F(CommonTest, StirValuesAtZeroPickTheFirstCandidate) {
    // The entries are not zero, yet with all stir values at zero they have no influence on the
    // position.
    for (int i = 0; i < kCodeTableSize; ++i) CodeTable[i] = 20 + i;
    EXPECT_EQ(PickCharacter(1), 'a');
    EXPECT_EQ(PickCharacter(32), 'A');
    EXPECT_EQ(PickCharacter(2), '0');
}

// Eight picks in a row for fixed inputs, worked out once with the naive
// reference; the generator state afterwards pins every draw they made.
TEST_F(CommonTest, PicksGiveKnownCharactersAndDraws) {
    struct PickVector {
        const char* name;
        std::uint32_t seed;
        StirValues stir;
        TableKind table;
        CharClassFlags flags;
        UmlautPolicyData policy;
        std::string special;
        std::string picks;
        std::uint64_t stateAfter;
    };
    // The two vectors with seed 78 differ only in the policy. Both layouts have 29 characters per
    // pass, so the positions, the letters and the final state agree, and only the umlauts differ.
    // In the first vector every pick is 'a', yet the state has moved on: draws are made even where
    // they can't change the result. Literals are split after \xE4 because the A that follows would
    // count as a hex digit.
    const PickVector vectors[] = {
        {"stir at zero picks the first candidate", 1u, {0, 0, 0, 0}, TableKind::Known, 1, {false, false},
         kDefaultSpecialCharSet, "aaaaaaaa", 0x755CE4335C857DA5ull},
        {"all classes", 4711u, {17, 733, 401, 29}, TableKind::Known, 63, {false, false}, kDefaultSpecialCharSet,
         "I~w\xFCv(\xA7r", 0xF6A8CF27AB62934Aull},
        {"sums and products wrap", 0xDEADBEEFu, {999, 1000, 3, 1000}, TableKind::NearMax, 63, {false, false},
         kDefaultSpecialCharSet, "}#$Ux\xFCK1", 0x956512994A40C93Cull},
        {"negative entries, 99 acts like 35", 12345u, {1000, 997, 0, 1000}, TableKind::Negative, 99, {false, false},
         kDefaultSpecialCharSet, "JpKvNDTp", 0x792FF4AFD1AED2CFull},
        {"umlauts alone ignore the policy", 2024u, {500, 1000, 1000, 0}, TableKind::Extremes, 16, {true, true},
         kDefaultSpecialCharSet, "\xD6\xF6\xFC\xFC\xF6\xE4\xF6\xF6", 0xC07B4F324461411Full},
        {"17 with always upper", 78u, {3, 617, 88, 5}, TableKind::Known, 17, {false, true}, kDefaultSpecialCharSet,
         "\xDC\xDCxwqvjy", 0xCA293ED9C2D78F21ull},
        {"17 with both switches", 77u, {3, 617, 88, 5}, TableKind::Known, 17, {true, true}, kDefaultSpecialCharSet,
         "xtnttsig", 0x2CE4B6D44083C6D4ull},
        {"48 with always lower", 80u, {3, 617, 88, 5}, TableKind::Known, 48, {true, false}, kDefaultSpecialCharSet,
         "SFSMBO\xFC\xF6", 0xCCA68ECD4949DE7Cull},
        {"49 without policy", 9u, {250, 999, 7, 123}, TableKind::Negative, 49, {false, false}, kDefaultSpecialCharSet,
         "L\xE4" "AfkMGf", 0x43C38CF81B3322EBull},
        {"17 without policy", 78u, {3, 617, 88, 5}, TableKind::Known, 17, {false, false}, kDefaultSpecialCharSet,
         "\xF6\xF6xwqvjy", 0xCA293ED9C2D78F21ull},
        {"custom special set", 31337u, {250, 999, 7, 123}, TableKind::NearMax, 4, {false, false}, "x!x\xA7",
         "x\xA7xx!\xA7\xA7x", 0xEE95D4B56939C966ull},
        {"digits, extreme table", 0xFFFFFFFFu, {999, 1000, 3, 1000}, TableKind::Extremes, 2, {false, false},
         kDefaultSpecialCharSet, "80010292", 0x12253FAD82CFB06Dull},
        {"space", 555u, {250, 999, 7, 123}, TableKind::NearMax, 8, {false, false}, kDefaultSpecialCharSet,
         "        ", 0x72035760E6B70910ull},
    };
    for (const auto& v : vectors) {
        SCOPED_TRACE(v.name);
        EngineInputs in;
        in.seed = v.seed;
        in.stir = v.stir;
        in.table = MakeTable(v.table);
        in.alwaysLower = v.policy.alwaysLower;
        in.alwaysUpper = v.policy.alwaysUpper;
        in.special = v.special;
        InstallInEngine(in);
        std::string picks;
        // No tick comes between the eight picks, so only the generator changes from one to the
        // next.
        for (int i = 0; i < 8; ++i) picks += PickCharacter(v.flags);
        EXPECT_EQ(picks, v.picks);
        EXPECT_EQ(RandomSource::state, v.stateAfter);
    }
}

// Many random inputs, every class combination: the engine's picks and draws
// must be those of the step-by-step reference.
TEST_F(CommonTest, PicksMatchTheNaiveReference) {
    std::mt19937 rng(20240611);
    auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto randomSet = [&] {
        // Up to 300 characters, so some sets are longer than the 259 that are laid out.
        std::string set(static_cast<std::size_t>(uniform(1, 300)), ' ');
        for (char& ch : set) ch = static_cast<char>(uniform(1, 255));
        return set;
    };
    // Values at both ends of the range push sums and products beyond 32 bits, where engine and
    // reference must wrap alike.
    const std::int32_t extremes[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, INT32_MAX - 1, INT32_MAX};
    for (int round = 0; round < 150; ++round) {
        EngineInputs in;
        in.seed = static_cast<std::uint32_t>(rng());
        in.stir = {uniform(0, 1000), uniform(0, 1000), uniform(0, 1000), uniform(0, 1000)};
        for (auto& entry : in.table) {
            // A third of the rounds each uses entries as key presses make them, arbitrary 32-bit
            // values, and extremes.
            switch (round % 3) {
                case 0: entry = uniform(20, 200); break;
                case 1: entry = static_cast<std::int32_t>(rng()); break;
                default: entry = extremes[uniform(0, 6)]; break;
            }
        }
        in.alwaysLower = uniform(0, 1) == 1;
        in.alwaysUpper = uniform(0, 1) == 1;
        in.special = randomSet();
        InstallInEngine(in);
        naive::World world = NaiveWorld(in);

        // Starts at 0, so the case without candidates is covered; neither side may draw there.
        for (CharClassFlags classes = 0; classes < 64; ++classes) {
            // Higher bits, the sign bit among them, must not matter.
            CharClassFlags flags = classes;
            // The largest value shifted is 0x7FFFFFC0, which leaves the sign bit clear. The
            // smallest still sets bit 6, so at least one higher bit is always present.
            if (round % 4 == 1) flags |= uniform(1, 0x1FFFFFF) << 6;
            if (round % 4 == 2) flags |= INT32_MIN;
            // The reference picks first from its own world. Both sides go through the same 64
            // picks in a row, so a single draw too many would make this state and the later ones
            // differ.
            const char expected = naive::Pick(world, flags);
            ASSERT_EQ(PickCharacter(flags), expected) << "round " << round << ", flags " << flags;
            ASSERT_EQ(RandomSource::state, world.generator.state) << "round " << round << ", flags " << flags;
            // The ticks come at different intervals, so the two pairs of stir values drift apart
            // within a round. Engine and reference have to be ticked together.
            if (classes % 5 == 0) {
                StirState::Tick1();
                naive::Tick1(world);
            }
            if (classes % 7 == 0) {
                StirState::Tick2();
                naive::Tick2(world);
            }
            // Changes the settings in the middle of a round, so the remaining 23 combinations run
            // with the new ones. The chained assignment calls randomSet once and gives both sides
            // the same set.
            if (classes == 40) {
                SpecialCharSet = world.special = randomSet();
                UmlautPolicy.alwaysLower = world.policy.alwaysLower = !world.policy.alwaysLower;
            }
        }
        // The ticks are the only changes meant for these values, so a pick that altered them on
        // one side would show up here.
        ASSERT_EQ(StirState::counter1, world.counter1);
        ASSERT_EQ(StirState::value1, world.value1);
        ASSERT_EQ(StirState::counter2, world.counter2);
        ASSERT_EQ(StirState::value2, world.value2);
    }
}

TEST_F(CommonTest, PicksStayInsideTheirClass) {
    for (int i = 0; i < kCodeTableSize; ++i) CodeTable[i] = 20 + (i * 37) % 181;
    RandomSource::Seed(99);
    for (int i = 0; i < 2000; ++i) {
        if (i % 3 == 0) StirState::Tick1();
        if (i % 7 == 0) StirState::Tick2();
        // A pick without a candidate would return the zero byte, which isn't in kLower either, so
        // that fails here too.
        ASSERT_NE(kLower.find(PickCharacter(1)), std::string::npos);
        ASSERT_EQ(PickCharacter(8), ' ');
    }
}

TEST_F(CommonTest, LoadCodeTableAcceptsTheMagicAndReadsLittleEndianEntries) {
    TempDir dir;
    const std::string path = dir.File("VELKORAN.COD");
    // The file comes from TableBytes and not from SaveCodeTable, so an error made alike in saving
    // and loading can't cancel out.
    WriteBytes(path, TableBytes(KnownTable()));
    ASSERT_EQ(LoadCodeTable(path), 0);
    for (int i = 0; i < kCodeTableSize; ++i) ASSERT_EQ(CodeTable[i], KnownTable()[static_cast<std::size_t>(i)]) << i;
}

TEST_F(CommonTest, LoadCodeTableRejectsWrongFilesAndKeepsTheTable) {
    struct RejectCase {
        const char* name;
        std::string bytes;
    };
    // The zero-byte case needs the explicit length 14, as the text would otherwise end at the
    // zero. Its literal is split so that the following 0 isn't read as part of the octal escape.
    // "VELKORAN10COD" has 13 characters, one short of the magic.
    const RejectCase cases[] = {
        {"other letter case", TableBytes(KnownTable(), 100, "velkoran10code")},
        {"zero byte in magic", TableBytes(KnownTable(), 100, std::string("VELKORAN\0" "0CODE", 14))},
        {"shorter than the magic", "VELKORAN10COD"},
        {"empty file", ""},
    };
    TempDir dir;
    const std::string path = dir.File("VELKORAN.COD");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled anew before each file, so a table changed by one rejected file can't hide behind
        // the next.
        for (int i = 0; i < kCodeTableSize; ++i) CodeTable[i] = 7;
        WriteBytes(path, c.bytes);
        EXPECT_EQ(LoadCodeTable(path), -1);
        for (int i = 0; i < kCodeTableSize; ++i) ASSERT_EQ(CodeTable[i], 7);
    }
    EXPECT_EQ(LoadCodeTable(dir.File("missing.cod")), -1);
}

TEST_F(CommonTest, ReadOnlyCodeTableCountsAsMissing) {
    TempDir dir;
    const std::string path = dir.File("VELKORAN.COD");
    WriteBytes(path, TableBytes(KnownTable()));
    // The contents are valid, so the missing write permission alone causes the rejection.
    chmod(path.c_str(), 0444);
    EXPECT_EQ(LoadCodeTable(path), -1);
    EXPECT_EQ(CodeTable[0], 0);
}

// A file of any length from the magic on loads; it replaces exactly the
// bytes it holds. KnownTable's entry 99 is 199 (0xC7), entry 3 is 69 (0x45).
TEST_F(CommonTest, CodeTableFileLengthDecidesWhichBytesAreReplaced) {
    struct LengthCase {
        const char* name;
        std::string bytes;
        std::int32_t entry3;
        std::int32_t entry4;
        std::int32_t entry99;
    };
    const std::string whole = TableBytes(KnownTable());
    // The second file has 14 + 12 + 2 = 28 bytes: entries 0 to 2 are complete, and entry 3 gets
    // its two low bytes, 0x45 and 0x00, which turns 0x11223344 into 0x11220045. With 413 bytes the
    // last entry lacks its fourth byte, the top one in little-endian order, so 0x11 remains above
    // 0x0000C7.
    const LengthCase cases[] = {
        {"magic only", whole.substr(0, 14), 0x11223344, 0x11223344, 0x11223344},
        {"three entries and two bytes", whole.substr(0, 14 + 12 + 2), 0x11220045, 0x11223344, 0x11223344},
        {"413 bytes: last entry keeps its top byte", whole.substr(0, 413), 0x45, KnownTable()[4], 0x110000C7},
        {"414 bytes", whole, 0x45, KnownTable()[4], 0xC7},
        {"longer file: extra bytes ignored", whole + "\xFF\xFF\xFF", 0x45, KnownTable()[4], 0xC7},
    };
    TempDir dir;
    const std::string path = dir.File("VELKORAN.COD");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Four different bytes per entry make it visible which of them a short file has left
        // alone.
        for (int i = 0; i < kCodeTableSize; ++i) CodeTable[i] = 0x11223344;
        WriteBytes(path, c.bytes);
        ASSERT_EQ(LoadCodeTable(path), 0);
        EXPECT_EQ(CodeTable[3], c.entry3);
        EXPECT_EQ(CodeTable[4], c.entry4);
        EXPECT_EQ(CodeTable[99], c.entry99);
    }
}

}  // namespace
