#pragma once
// The one pseudo-random generator of the process and the two timer-driven
// stir values that every drawn character mixes in.

#include <cstdint>

namespace RandomSource {

inline constexpr std::uint64_t kMultiplier = 0x0000015A00004E35ULL;  // halves 346 and 20021

// 1 until the first seeding, so an unseeded run equals Seed(1).
inline std::uint64_t state = 1;

// The seed fills the low 32 bits; the high half starts at 0.
inline void Seed(std::uint32_t seed) { state = seed; }

// What both programs say, once, when they had to seed from the clock.
inline constexpr const char* kClockSeedWarning =
    "Die Zufallsquelle des Systems ist nicht erreichbar: Der Zufallsgenerator beginnt mit der Uhrzeit. "
    "Die Passwörter dieses Laufs sind leichter zu erraten als sonst.";

// 31 random bits (0..2147483647); callers reduce with Next() % n.
inline std::int32_t Next() {
    state = state * kMultiplier + 1;
    return static_cast<std::int32_t>((state >> 32) & 0x7FFFFFFFu);
}

}  // namespace RandomSource

namespace StirState {

inline constexpr std::int32_t kCounterLimit = 1000;

inline std::int32_t counter1 = 0;
inline std::int32_t value1 = 0;
inline std::int32_t counter2 = 0;
inline std::int32_t value2 = 0;

// The periods of the two timers that step the stir values; the window's
// timers run at them, and the command line replays them from the clock.
inline constexpr int kTick1PeriodMs = 100;
inline constexpr int kTick2PeriodMs = 250;

void Tick1();  // every kTick1PeriodMs
void Tick2();  // every kTick2PeriodMs

// Back to the start-up state (all four 0); for tests and tools.
void Reset();

}  // namespace StirState
