#pragma once
// The engine's process-wide state as the program starts, before and after
// one test or one in-process computation: an empty code table, the default
// special characters and umlaut policy, the stir values at 0 and the
// generator unseeded. Free of Qt, for the engine's own tests too.

#include "engine/CodeTable.h"
#include "engine/Common.h"
#include "engine/RandomSource.h"

class EngineStateGuard {
public:
    EngineStateGuard() { Reset(); }
    ~EngineStateGuard() { Reset(); }
    EngineStateGuard(const EngineStateGuard&) = delete;
    EngineStateGuard& operator=(const EngineStateGuard&) = delete;

private:
    static void Reset() {
        ResetCodeTable();
        ResetCharacterSettings();
        StirState::Reset();
        RandomSource::Seed(1);  // what an unseeded run draws from
    }
};
