#pragma once
// The system's entropy source.

#include <cstdint>

// 32 bits from the system's entropy source (getrandom), for the generator's
// seed: a seed taken from the clock would let anyone who knows roughly when
// the program started try every password it could have made. False when the
// source cannot be read; the caller then falls back and says so.
bool ReadSystemEntropy(std::uint32_t& seed);
