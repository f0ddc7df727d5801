#pragma once
// The inputs of a pick, set alike in the engine's globals and in a naive
// reference world, and the fixed code tables the known answers were made with.

#include <climits>
#include <cstdint>
#include <string>

#include "CodeTableBytes.h"
#include "NaiveEngine.h"
#include "engine/CodeTable.h"
#include "engine/Common.h"
#include "engine/RandomSource.h"

// Tables whose sums and products stay small, overflow upwards, overflow
// downwards, or sit at the extremes of 32 bits.
enum class TableKind { Known, NearMax, Negative, Extremes };

inline TestTable MakeTable(TableKind kind) {
    TestTable entries{};
    switch (kind) {
        case TableKind::Known:
            return KnownTable();
        case TableKind::NearMax:
            for (int i = 0; i < 100; ++i) entries[i] = INT32_MAX - i * 977;
            break;
        case TableKind::Negative:
            for (int i = 0; i < 100; ++i) entries[i] = INT32_MIN + i * 12345;
            break;
        case TableKind::Extremes: {
            const std::int32_t values[3] = {INT32_MIN, INT32_MAX, -1};
            for (int i = 0; i < 100; ++i) entries[i] = values[i % 3];
            break;
        }
    }
    return entries;
}

struct StirValues {
    std::int32_t counter1 = 0;
    std::int32_t value1 = 0;
    std::int32_t counter2 = 0;
    std::int32_t value2 = 0;
};

struct EngineInputs {
    std::uint32_t seed = 1;
    StirValues stir;
    TestTable table{};
    bool alwaysLower = false;
    bool alwaysUpper = false;
    std::string special = kDefaultSpecialCharSet;
};

inline void InstallInEngine(const EngineInputs& in) {
    RandomSource::Seed(in.seed);
    StirState::counter1 = in.stir.counter1;
    StirState::value1 = in.stir.value1;
    StirState::counter2 = in.stir.counter2;
    StirState::value2 = in.stir.value2;
    for (int i = 0; i < kCodeTableSize; ++i) CodeTable[i] = in.table[static_cast<std::size_t>(i)];
    UmlautPolicy.alwaysLower = in.alwaysLower;
    UmlautPolicy.alwaysUpper = in.alwaysUpper;
    SpecialCharSet = in.special;
}

inline naive::World NaiveWorld(const EngineInputs& in) {
    naive::World w;
    w.generator.state = in.seed;
    w.counter1 = in.stir.counter1;
    w.value1 = in.stir.value1;
    w.counter2 = in.stir.counter2;
    w.value2 = in.stir.value2;
    w.table = in.table;
    w.policy = {in.alwaysLower, in.alwaysUpper};
    w.special = in.special;
    return w;
}
