#include "engine/RandomSource.h"

#include <cerrno>
#include <sys/random.h>

namespace RandomSource {

bool ReadSystemEntropy(std::uint32_t& seed) {
    for (;;) {
        // Four bytes never come short from getrandom; only a signal can interrupt it.
        const ssize_t n = getrandom(&seed, sizeof seed, 0);
        if (n == static_cast<ssize_t>(sizeof seed)) return true;
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
}

}  // namespace RandomSource

namespace StirState {
namespace {

// The counter steps before the draw, so the draw belongs to the new count.
void Step(std::int32_t& counter, std::int32_t& value) {
    ++counter;
    if (counter > kCounterLimit) counter = 0;
    value = RandomSource::Next() % (kCounterLimit + 1);
}

}  // namespace

void Tick1() { Step(counter1, value1); }
void Tick2() { Step(counter2, value2); }

void Reset() {
    counter1 = value1 = counter2 = value2 = 0;
}

}  // namespace StirState
