#include "engine/RandomSource.h"

#include <gtest/gtest.h>

#include <vector>

#include "EngineStateGuard.h"

namespace {

// Taken before any test runs: the generator as the program starts.
const std::uint64_t kStateAtStart = RandomSource::state;

std::vector<std::int32_t> Draw(int n) {
    std::vector<std::int32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(RandomSource::Next());
    return out;
}

class RandomSourceTest : public ::testing::Test {
protected:
    EngineStateGuard engineState;
};

// Seeds whose high bits are set exercise the high half of the multiplier and
// the carry out of the low half; the state after the draws pins all 64 bits.
TEST_F(RandomSourceTest, KnownSequencesAfterSeeding) {
    struct SeedCase {
        std::uint32_t seed;
        std::vector<std::int32_t> draws;
        std::uint64_t stateAfter;
    };
    const SeedCase cases[] = {
        {1u, {346, 13854878, 1621890440, 816282396}, 0xB0A77B1C63BEC2EDull},
        {0u, {0, 346, 13854878, 1621890440}, 0xE0AC15889CAA84BCull},
        {0xFFFFFFFFu, {19674, 386986254, 633379648, 1472523813}, 0xD7C4EE25D596468Bull},
        {0xDEADBEEFu, {1993626381, 29236322, 101857199, 1833217757}, 0x6D44AEDD03D5F27Bull},
        {0x80000000u, {10010, 200420566, 1127635044, 1144403105}, 0xC43634A11CAA84BCull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        RandomSource::Seed(c.seed);
        EXPECT_EQ(Draw(4), c.draws);
        EXPECT_EQ(RandomSource::state, c.stateAfter);
    }
    RandomSource::Seed(1);
    Draw(4);
    EXPECT_EQ(RandomSource::Next(), 1778554774);
}

TEST_F(RandomSourceTest, UnseededGeneratorStartsAsSeedOne) {
    RandomSource::state = kStateAtStart;
    const std::vector<std::int32_t> unseeded = Draw(5);
    RandomSource::Seed(1);
    EXPECT_EQ(Draw(5), unseeded);
}

TEST_F(RandomSourceTest, SeedClearsTheHighHalf) {
    RandomSource::state = 0xFFFFFFFF00000000ULL;
    RandomSource::Seed(1);
    EXPECT_EQ(RandomSource::state, 1u);
}

TEST_F(RandomSourceTest, ResultsNeverCarryTheTopBit) {
    // Half of all states have bit 63 set; it must not reach the result.
    RandomSource::Seed(0xDEADBEEF);
    for (int i = 0; i < 1000; ++i) ASSERT_GE(RandomSource::Next(), 0) << "draw " << i;
}

TEST_F(RandomSourceTest, EachTickStepsItsCounterAndDrawsOneValue) {
    // Draws from seed 4711, reduced % 1001: 378, 249, 137.
    RandomSource::Seed(4711);
    StirState::counter1 = 999;
    StirState::counter2 = 1000;
    StirState::Tick1();
    EXPECT_EQ(StirState::counter1, 1000);
    EXPECT_EQ(StirState::value1, 378);
    EXPECT_EQ(StirState::counter2, 1000);  // each tick touches only its own pair
    EXPECT_EQ(StirState::value2, 0);
    StirState::Tick2();
    EXPECT_EQ(StirState::counter2, 0);
    EXPECT_EQ(StirState::value2, 249);
    StirState::Tick1();
    EXPECT_EQ(StirState::counter1, 0);
    EXPECT_EQ(StirState::value1, 137);
    EXPECT_EQ(RandomSource::state, 0x4D29784F6D3980EAull);  // three draws, no more
}

TEST_F(RandomSourceTest, ValueIsReducedBy1001) {
    // The second draw after Seed(1) is 13854878: % 1001 gives 37, % 1000 would give 878.
    RandomSource::Seed(1);
    StirState::Tick1();
    StirState::Tick2();
    EXPECT_EQ(StirState::value1, 346);
    EXPECT_EQ(StirState::value2, 37);
}

TEST_F(RandomSourceTest, CountersRunWithPeriod1001) {
    for (int i = 0; i < 1000; ++i) {
        StirState::Tick1();
        StirState::Tick2();
    }
    EXPECT_EQ(StirState::counter1, 1000);
    EXPECT_EQ(StirState::counter2, 1000);
    StirState::Tick1();
    StirState::Tick2();
    EXPECT_EQ(StirState::counter1, 0);
    EXPECT_EQ(StirState::counter2, 0);
    StirState::Tick1();
    EXPECT_EQ(StirState::counter1, 1);
}

}  // namespace
