// Timings of the engine's hot paths, and of the bare generator steps those
// paths are obliged to perform, so the two can be compared.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/Builder.h"
#include "engine/CodeTable.h"
#include "engine/Common.h"
#include "engine/RandomSource.h"
#include "engine/Strength.h"
#include "lists/ListGenerator.h"

namespace {

// Windows-1252 bytes that have a character, without the zero byte and DEL,
// repeated until the set is full, so it is as long as the engine allows.
std::string MakeFullSpecialCharSet() {
    std::string set;
    while (set.size() < kSpecialCharSetCapacity) {
        for (int b = 0x21; b <= 0xFF && set.size() < kSpecialCharSetCapacity; ++b) {
            if (b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) continue;
            set += static_cast<char>(b);
        }
    }
    return set;
}

// The worst realistic state: longest special set, a filled table, and stir
// values that make the value fall outside the candidates so the folding
// loop runs.
void PrepareEngine() {
    SpecialCharSet = MakeFullSpecialCharSet();
    UmlautPolicy = UmlautPolicyData{};
    for (int i = 0; i < kCodeTableSize; ++i) CodeTable[i] = 20 + (i * 37) % 181;  // 20..200
    StirState::counter1 = 5;
    StirState::value1 = 700;
    StirState::counter2 = 9;
    StirState::value2 = 11;
    RandomSource::Seed(12345u);
}

// ---------------------------------------------------------------------------
// Paired batches: a batch restarts the generator from each of these seeds and
// makes kPicksPerSeed picks. Many seeds make the sequence of branch outcomes
// that repeats each batch far too long for the predictor to learn.

constexpr int kSeedCount = 64;
constexpr int kPicksPerSeed = 64;

std::array<std::uint32_t, kSeedCount> BatchSeeds() {
    std::array<std::uint32_t, kSeedCount> seeds{};
    for (int j = 0; j < kSeedCount; ++j) seeds[j] = 0x9E3779B9u * static_cast<std::uint32_t>(j + 1);
    return seeds;
}

// Generator steps from `from` to `to`, counted by replaying the generator.
// The LCG has full period, so the count is unique; a bound catches a bug.
std::uint64_t StepsBetween(std::uint64_t from, std::uint64_t to) {
    constexpr std::uint64_t kLimit = 100000000;
    RandomSource::state = from;
    for (std::uint64_t n = 0; n <= kLimit; ++n) {
        if (RandomSource::state == to) return n;
        RandomSource::Next();
    }
    std::fprintf(stderr, "step count exceeds %llu\n", static_cast<unsigned long long>(kLimit));
    std::abort();
}

struct BatchSteps {
    std::array<std::uint64_t, kSeedCount> perSeed{};
    std::uint64_t total = 0;
};

// How many steps the picks of one batch perform, per seed; computed once per
// flag value, after PrepareEngine.
const BatchSteps& StepsForPicks(CharClassFlags flags) {
    static std::map<CharClassFlags, BatchSteps> cache;
    auto found = cache.find(flags);
    if (found != cache.end()) return found->second;

    BatchSteps steps;
    const auto seeds = BatchSeeds();
    for (int j = 0; j < kSeedCount; ++j) {
        RandomSource::Seed(seeds[j]);
        const std::uint64_t start = RandomSource::state;
        for (int k = 0; k < kPicksPerSeed; ++k) PickCharacter(flags);
        const std::uint64_t end = RandomSource::state;
        steps.perSeed[j] = StepsBetween(start, end);
        steps.total += steps.perSeed[j];
    }
    return cache.emplace(flags, steps).first->second;
}

void SetPickCounters(benchmark::State& state, const BatchSteps& steps) {
    const double picks = double(kSeedCount) * kPicksPerSeed;
    state.counters["steps_per_pick"] = double(steps.total) / picks;
    state.counters["steps_per_batch"] = double(steps.total);
}

void BM_PickCharacter(benchmark::State& state) {
    PrepareEngine();
    const auto flags = static_cast<CharClassFlags>(state.range(0));
    const BatchSteps& steps = StepsForPicks(flags);
    const auto seeds = BatchSeeds();
    for (auto _ : state) {
        for (int j = 0; j < kSeedCount; ++j) {
            RandomSource::Seed(seeds[j]);
            for (int k = 0; k < kPicksPerSeed; ++k) benchmark::DoNotOptimize(PickCharacter(flags));
        }
    }
    state.SetItemsProcessed(state.iterations() * kSeedCount * kPicksPerSeed);
    SetPickCounters(state, steps);
}

// Runs exactly the steps the picks of a batch perform, from the same seeds;
// `run(n)` performs n steps from the seeded state.
template <typename Steps>
void BareStepsBenchmark(benchmark::State& state, Steps run) {
    PrepareEngine();
    const BatchSteps& steps = StepsForPicks(static_cast<CharClassFlags>(state.range(0)));
    const auto seeds = BatchSeeds();
    for (auto _ : state) {
        for (int j = 0; j < kSeedCount; ++j) {
            RandomSource::Seed(seeds[j]);
            run(steps.perSeed[j]);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(steps.total));
    SetPickCounters(state, steps);
}

// Each result sunk on its own, which also makes the compiler store and
// reload the state.
void BM_BareSteps(benchmark::State& state) {
    BareStepsBenchmark(state, [](std::uint64_t n) {
        for (std::uint64_t i = 0; i < n; ++i) benchmark::DoNotOptimize(RandomSource::Next());
    });
}

// The state kept in a register: the cheapest the required steps can be, a
// chain of multiply-adds.
void BM_RegisterSteps(benchmark::State& state) {
    BareStepsBenchmark(state, [](std::uint64_t n) {
        std::int32_t sink = 0;
        for (std::uint64_t i = 0; i < n; ++i) sink ^= RandomSource::Next();
        benchmark::DoNotOptimize(sink);
    });
}

// Laying out the candidates, which a pick does when its flags or sets change.
void BM_BuildCandidateString(benchmark::State& state) {
    PrepareEngine();
    const auto flags = static_cast<CharClassFlags>(state.range(0));
    char buffer[kCandidateCapacity];
    for (auto _ : state) {
        benchmark::DoNotOptimize(BuildCandidateString(flags, buffer));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_BuildCandidateString)->Arg(kLowercase)->Arg(kAllClasses);
// The ratio compares runs made at different moments; medians of a few
// repetitions keep a busy machine from deciding it.
void Paired(benchmark::internal::Benchmark* b) {
    b->Arg(kLowercase)->Arg(kAllClasses)->Repetitions(5)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_PickCharacter)->Apply(Paired);
BENCHMARK(BM_BareSteps)->Apply(Paired);
BENCHMARK(BM_RegisterSteps)->Apply(Paired);

// ---------------------------------------------------------------------------

void BM_RandomSourceNext(benchmark::State& state) {
    RandomSource::Seed(12345u);
    for (auto _ : state) benchmark::DoNotOptimize(RandomSource::Next());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomSourceNext);

void BM_BuildFromOptions(benchmark::State& state) {
    PrepareEngine();
    for (auto _ : state) benchmark::DoNotOptimize(BuildFromOptions(kAllClasses, 16, 16));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildFromOptions);

// Escapes of every kind and literal text, padded with literals to exactly
// the longest pattern the engine reads.
std::string MakeLongPattern() {
    const std::string unit = "Zug\\63-$01\\00ab$63$00\\32#$06.\\04";
    std::string pattern;
    while (pattern.size() + unit.size() <= kPatternCapacity) pattern += unit;
    while (pattern.size() < kPatternCapacity) pattern += 'x';
    return pattern;
}

void BM_BuildFromPattern(benchmark::State& state) {
    PrepareEngine();
    const std::string pattern = MakeLongPattern();
    if (pattern.size() != 1499) {
        state.SkipWithError("pattern is not 1499 characters long");
        return;
    }
    std::size_t outputLength = 0;
    for (auto _ : state) {
        std::string out = BuildFromPattern(pattern);
        outputLength += out.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["pattern_chars"] = double(pattern.size());
    state.counters["output_chars"] = double(outputLength) / double(state.iterations());
}
BENCHMARK(BM_BuildFromPattern);

void BM_CountDifferences(benchmark::State& state) {
    const auto length = static_cast<std::size_t>(state.range(0));
    std::string a(length, ' ');
    std::string b(length, ' ');
    for (std::size_t i = 0; i < length; ++i) {
        a[i] = static_cast<char>('!' + (i * 7) % 90);
        b[i] = i % 3 == 0 ? static_cast<char>('!' + (i * 11) % 90) : a[i];
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        benchmark::DoNotOptimize(CountDifferences(a, b));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CountDifferences)->Arg(99)->Arg(1499);

// The costliest request of one class set: every class, 259 special
// characters, 99 characters; the goal is under 100 ms. The estimate's
// sampling dominates, so the figure per pick compares with BM_PickCharacter.
void BM_EstimateStrength(benchmark::State& state) {
    PrepareEngine();
    PasswordRequest request;
    request.flags = kAllClasses;
    request.minimum = 99;
    request.maximum = 99;
    std::uint32_t samples = 0;
    for (auto _ : state) {
        const StrengthEstimate estimate = EstimateStrength(request);
        samples = estimate.samplesPerClassSet;
        benchmark::DoNotOptimize(estimate.strengthBits);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["picks"] = double(samples);
    state.counters["time_per_pick"] = benchmark::Counter(
        double(samples), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EstimateStrength)->Unit(benchmark::kMillisecond);

// A full list: 999 passwords, each compared with all accepted before it.
void BM_RunPasswordList(benchmark::State& state) {
    PrepareEngine();
    ListRunParams params;
    params.request.optionsMode = true;
    params.request.flags = kAllClasses;
    params.request.minimum = 16;
    params.request.maximum = 16;
    params.count = 999;
    params.window = 999;
    params.minDifferences = 1;

    std::string text;
    text.reserve(999 * 20);
    ListRunHooks hooks;
    hooks.appendLine = [&text](const std::string& line) { text += line; };

    long long attempts = 0;
    for (auto _ : state) {
        text.clear();
        const ListRunResult result = RunPasswordList(params, hooks);
        attempts += result.attempts;
        if (result.accepted != 999) {
            state.SkipWithError("list run did not accept 999 passwords");
            return;
        }
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["attempts"] = double(attempts) / double(state.iterations());
}
BENCHMARK(BM_RunPasswordList)->Unit(benchmark::kMillisecond);

}  // namespace
