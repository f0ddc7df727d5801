#include "engine/RandomSource.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::int32_t> Draw(int n) {
    std::vector<std::int32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(RandomSource::Next());
    return out;
}

class RandomSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        RandomSource::state = 1;
        StirState::Reset();
    }
};

TEST_F(RandomSourceTest, KnownSequenceAfterSeedOne) {
    const std::vector<std::int32_t> expected = {346, 13854878, 1621890440, 816282396, 1778554774};
    RandomSource::Seed(1);
    EXPECT_EQ(Draw(5), expected);
}

TEST_F(RandomSourceTest, UnseededGeneratorStartsAsSeedOne) {
    const std::vector<std::int32_t> unseeded = Draw(5);
    RandomSource::Seed(1);
    EXPECT_EQ(Draw(5), unseeded);
}

TEST_F(RandomSourceTest, SeedZeroGivesZeroThen346) {
    RandomSource::Seed(0);
    EXPECT_EQ(Draw(2), (std::vector<std::int32_t>{0, 346}));
}

TEST_F(RandomSourceTest, SeedClearsTheHighHalf) {
    RandomSource::state = 0xFFFFFFFF00000000ULL;
    RandomSource::Seed(1);
    EXPECT_EQ(RandomSource::state, 1u);
}

TEST_F(RandomSourceTest, ResultsAreNonNegativeThirtyOneBitValues) {
    RandomSource::Seed(0xDEADBEEF);
    for (int i = 0; i < 100000; ++i) {
        const std::int32_t r = RandomSource::Next();
        ASSERT_GE(r, 0);
        ASSERT_LE(r % 1001, 1000);
    }
}

TEST_F(RandomSourceTest, TickStepsCounterBeforeDrawingValue) {
    RandomSource::Seed(1);
    StirState::Tick1();
    EXPECT_EQ(StirState::counter1, 1);
    EXPECT_EQ(StirState::value1, 346 % 1001);
    StirState::Tick2();
    EXPECT_EQ(StirState::counter2, 1);
    EXPECT_EQ(StirState::value2, 13854878 % 1001);
    EXPECT_EQ(StirState::counter1, 1);  // each tick touches only its own pair
}

TEST_F(RandomSourceTest, CounterWrapsFromThousandToZero) {
    StirState::counter1 = 999;
    StirState::Tick1();
    EXPECT_EQ(StirState::counter1, 1000);
    StirState::Tick1();
    EXPECT_EQ(StirState::counter1, 0);
    StirState::Tick1();
    EXPECT_EQ(StirState::counter1, 1);
}

TEST_F(RandomSourceTest, CountersRunWithPeriod1001) {
    for (int i = 0; i < 1001; ++i) StirState::Tick2();
    EXPECT_EQ(StirState::counter2, 0);
}

}  // namespace
