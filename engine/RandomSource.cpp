#include "engine/RandomSource.h"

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
