#include "engine/Common.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "FileBytes.h"
#include "TempDir.h"
#include "engine/CodeTable.h"
#include "engine/RandomSource.h"

namespace {

const std::string kLower = "abcdefghijklmnopqrstuvwxyz";
const std::string kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::string kDigitText = "0123456789";

std::string Times5(const std::string& pass) { return pass + pass + pass + pass + pass; }

std::string Candidates(CharClassFlags flags) {
    char buffer[kCandidateCapacity];
    const std::size_t n = BuildCandidateString(flags, buffer);
    return std::string(buffer, n);
}

class CommonTest : public ::testing::Test {
protected:
    void SetUp() override {
        RandomSource::Seed(1);
        StirState::Reset();
        ResetCodeTable();
        ResetCharacterSettings();
    }
    void TearDown() override {
        ResetCodeTable();
        ResetCharacterSettings();
    }
};

struct CandidateCase {
    const char* name;
    CharClassFlags flags;
    bool alwaysLower;
    bool alwaysUpper;
    std::string pass;  // one of the five identical passes
};

TEST_F(CommonTest, CandidateStringIsFivePassesInClassOrder) {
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
    for (CharClassFlags flags : {0, 64, 128, -64}) {
        SCOPED_TRACE(flags);
        EXPECT_EQ(Candidates(flags), "");
        const std::uint64_t before = RandomSource::state;
        EXPECT_EQ(PickCharacter(flags), '\0');
        EXPECT_EQ(RandomSource::state, before);
    }
}

TEST_F(CommonTest, SpecialCharactersKeepOrderAndDuplicates) {
    SpecialCharSet = "x!x";
    EXPECT_EQ(Candidates(4), Times5("x!x"));
    const std::string full(kSpecialCharSetCapacity, '#');
    SpecialCharSet = full;
    EXPECT_EQ(Candidates(63).size(), 1640u);
}

TEST_F(CommonTest, ChangedSettingsTakeEffectForTheNextPick) {
    // Stir values at 0 pick the first candidate, which shows the layout used.
    SpecialCharSet = "a";
    EXPECT_EQ(PickCharacter(kSpecialChars), 'a');
    SpecialCharSet = "b";
    EXPECT_EQ(PickCharacter(kSpecialChars), 'b');
    SpecialCharSet = "bc";
    EXPECT_EQ(PickCharacter(kSpecialChars | kUppercase), 'b');
    EXPECT_EQ(PickCharacter(kUmlauts | kUppercase), '\xC4');
    UmlautPolicy.alwaysLower = true;
    EXPECT_EQ(PickCharacter(kUmlauts | kUppercase), '\xE4');
}

TEST_F(CommonTest, StirValuesAtZeroPickTheFirstCandidate) {
    for (int i = 0; i < kCodeTableSize; ++i) CodeTable[i] = 20 + i;
    EXPECT_EQ(PickCharacter(1), 'a');
    EXPECT_EQ(PickCharacter(32), 'A');
    EXPECT_EQ(PickCharacter(2), '0');
}

// Replays the documented draw order with the generator alone.
char ReferencePick(const std::string& candidates) {
    auto index = [] {
        std::int32_t k = 0, last = 0;
        for (;;) {
            const std::int32_t bound = RandomSource::Next() % 200 + 10;
            if (k >= bound) return last;
            last = RandomSource::Next() % 100;
            ++k;
        }
    };
    const std::int32_t a = index(), b = index(), c = index();
    std::int64_t s = static_cast<std::int64_t>(CodeTable[a]) + CodeTable[b] + CodeTable[c] - StirState::counter1;
    s = static_cast<std::int32_t>(static_cast<std::uint32_t>(s));
    s = static_cast<std::int32_t>(static_cast<std::uint32_t>(s * StirState::value1));
    s = s / (StirState::counter2 / 2 + 1);
    s = static_cast<std::int32_t>(static_cast<std::uint32_t>(s + StirState::value2));
    std::int64_t p = s < 0 ? -s : s;
    while (p >= static_cast<std::int64_t>(candidates.size())) {
        p /= 2;
        if (RandomSource::Next() % 2 == 1) ++p;
        else if (RandomSource::Next() % 2 == 1) --p;
    }
    return candidates[static_cast<std::size_t>(p)];
}

TEST_F(CommonTest, PickFollowsTheDocumentedDrawOrder) {
    struct TableCase { const char* name; std::int32_t base; std::int32_t step; };
    const TableCase tables[] = {
        {"generator range", 20, 1},
        {"wrapping sums and products", 2147483000, 977},
        {"negative entries", -2147483647, 12345},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.name);
        for (int i = 0; i < kCodeTableSize; ++i) {
            CodeTable[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(t.base) +
                                                     static_cast<std::uint32_t>(i * t.step));
        }
        StirState::counter1 = 999;
        StirState::value1 = 1000;
        StirState::counter2 = 3;
        StirState::value2 = 1000;
        for (CharClassFlags flags : {1, 8, 16, 63}) {
            RandomSource::Seed(12345);
            const std::string candidates = Candidates(flags);
            const char expected = ReferencePick(candidates);
            const std::uint64_t afterReference = RandomSource::state;
            RandomSource::Seed(12345);
            EXPECT_EQ(PickCharacter(flags), expected) << "flags " << flags;
            EXPECT_EQ(RandomSource::state, afterReference) << "flags " << flags;
        }
    }
}

TEST_F(CommonTest, PicksStayInsideTheirClass) {
    for (int i = 0; i < kCodeTableSize; ++i) CodeTable[i] = 20 + (i * 37) % 181;
    RandomSource::Seed(99);
    for (int i = 0; i < 2000; ++i) {
        if (i % 3 == 0) StirState::Tick1();
        if (i % 7 == 0) StirState::Tick2();
        ASSERT_NE(kLower.find(PickCharacter(1)), std::string::npos);
        ASSERT_EQ(PickCharacter(8), ' ');
    }
}

std::string CodeFile(const std::string& magic, int entries, std::int32_t first) {
    std::string bytes = magic;
    for (int i = 0; i < entries; ++i) {
        const auto v = static_cast<std::uint32_t>(first + i);
        for (int k = 0; k < 4; ++k) bytes += static_cast<char>((v >> (8 * k)) & 0xFF);
    }
    return bytes;
}

TEST_F(CommonTest, LoadCodeTableAcceptsTheMagicAndReadsLittleEndianEntries) {
    TempDir dir;
    const std::string path = dir.File("VELKORAN.COD");
    WriteBytes(path, CodeFile("VELKORAN10CODE", 100, -50) + "trailing bytes are ignored");
    ASSERT_EQ(LoadCodeTable(path), 0);
    for (int i = 0; i < kCodeTableSize; ++i) ASSERT_EQ(CodeTable[i], -50 + i);
}

TEST_F(CommonTest, LoadCodeTableRejectsWrongFilesAndKeepsTheTable) {
    struct RejectCase { const char* name; std::string bytes; };
    const RejectCase cases[] = {
        {"other letter case", CodeFile("velkoran10code", 100, 1)},
        {"zero byte in magic", CodeFile(std::string("VELKORAN\0" "0CODE", 14), 100, 1)},
        {"shorter than the magic", "VELKORAN10COD"},
        {"empty file", ""},
    };
    TempDir dir;
    const std::string path = dir.File("VELKORAN.COD");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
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
    WriteBytes(path, CodeFile("VELKORAN10CODE", 100, 20));
    chmod(path.c_str(), 0444);
    EXPECT_EQ(LoadCodeTable(path), -1);
    EXPECT_EQ(CodeTable[0], 0);
}

TEST_F(CommonTest, ShortCodeTableReplacesOnlyTheBytesItHolds) {
    TempDir dir;
    const std::string path = dir.File("VELKORAN.COD");
    for (int i = 0; i < kCodeTableSize; ++i) CodeTable[i] = 0x11223344;
    // Three whole entries and two bytes of the fourth.
    WriteBytes(path, CodeFile("VELKORAN10CODE", 3, 100) + std::string("\xAA\xBB", 2));
    ASSERT_EQ(LoadCodeTable(path), 0);
    EXPECT_EQ(CodeTable[0], 100);
    EXPECT_EQ(CodeTable[2], 102);
    EXPECT_EQ(CodeTable[3], 0x1122BBAA);
    EXPECT_EQ(CodeTable[4], 0x11223344);
    EXPECT_EQ(CodeTable[99], 0x11223344);
}

}  // namespace
