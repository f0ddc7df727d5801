#pragma once
// The generator is affine: one step is state × M + 1 (mod 2^64), so k steps
// are state × M^k + (M^(k-1) + ... + M + 1), one multiply and one add with
// constants known at compile time. States several steps ahead can thus be
// computed side by side instead of one after another, and a run of draws
// whose values do not matter can be stepped over at once. The picker's
// loops use this; what they return and the state they leave are exactly
// those of drawing one step at a time.

#include <array>
#include <cstdint>

#include "engine/RandomSource.h"

namespace lookahead {

struct Jump {
    std::uint64_t multiplier = 1;
    std::uint64_t increment = 0;

    constexpr std::uint64_t From(std::uint64_t state) const { return state * multiplier + increment; }
};

// `steps` generator steps as one jump.
constexpr Jump Steps(unsigned steps) {
    Jump jump;
    for (unsigned i = 0; i < steps; ++i) {
        jump.multiplier *= RandomSource::kMultiplier;
        jump.increment = jump.increment * RandomSource::kMultiplier + 1;
    }
    return jump;
}

// first, first + stride, first + 2 × stride, ... steps: N jumps.
template <std::size_t N>
constexpr std::array<Jump, N> Jumps(unsigned first, unsigned stride) {
    std::array<Jump, N> jumps{};
    for (std::size_t i = 0; i < N; ++i) jumps[i] = Steps(first + static_cast<unsigned>(i) * stride);
    return jumps;
}

// What Next() returns once the generator holds `state`.
constexpr std::int32_t Output(std::uint64_t state) { return static_cast<std::int32_t>((state >> 32) & 0x7FFFFFFFu); }

}  // namespace lookahead
