// The benchmark program's main: the usual console output, followed by the
// ratio of each pick batch to the bare generator steps it performs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kGoal = 0.5;
const std::string kPickPrefix = "BM_PickCharacter/";
const std::string kBarePrefix = "BM_BareSteps/";
const std::string kRegisterPrefix = "BM_RegisterSteps/";

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Collects CPU seconds per iteration; with repetitions the median is used,
// which a busy machine disturbs less than the mean.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool aggregateMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !aggregateMedian) continue;
            // Function and argument only, so repetitions pair with each other.
            const std::string name = run.run_name.function_name + "/" + run.run_name.args;
            const double seconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            Entry& entry = entries_[name];
            (aggregateMedian ? entry.aggregateMedians : entry.iterationTimes).push_back(seconds);
            const auto steps = run.counters.find("steps_per_pick");
            if (steps != run.counters.end()) entry.stepsPerPick = steps->second.value;
            const auto batch = run.counters.find("steps_per_batch");
            if (batch != run.counters.end()) entry.stepsPerBatch = batch->second.value;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::FILE* out = stdout;
        std::fprintf(out, "\nPick batches against the generator steps they perform (median CPU time per batch):\n");
        for (const auto& [name, pick] : entries_) {
            if (name.compare(0, kPickPrefix.size(), kPickPrefix) != 0) continue;
            const std::string arg = name.substr(kPickPrefix.size());
            const std::string label = "PickCharacter/" + arg;
            const double pickTime = pick.Time();
            if (pickTime <= 0) continue;
            const double picks = pick.stepsPerPick > 0 ? pick.stepsPerBatch / pick.stepsPerPick : 0;
            std::fprintf(out, "steps per pick %s = %.2f (%.0f steps in a batch of %.0f picks), %.1f ns per pick\n",
                         label.c_str(), pick.stepsPerPick, pick.stepsPerBatch, picks,
                         picks > 0 ? pickTime * 1e9 / picks : 0.0);
            Compare(out, label, pickTime, kBarePrefix + arg, "bare steps", true);
            Compare(out, label, pickTime, kRegisterPrefix + arg, "register steps", false);
        }
    }

private:
    struct Entry {
        std::vector<double> iterationTimes;
        std::vector<double> aggregateMedians;
        double stepsPerPick = 0;
        double stepsPerBatch = 0;
        double Time() const {
            if (!iterationTimes.empty()) return Median(iterationTimes);
            if (!aggregateMedians.empty()) return aggregateMedians.front();
            return 0;
        }
    };

    // The goal is set against the bare steps; the register chain, the
    // cheapest serial stepping there is, is shown for reference.
    void Compare(std::FILE* out, const std::string& label, double pickTime, const std::string& baseName,
                 const char* baseLabel, bool withGoal) const {
        const auto found = entries_.find(baseName);
        if (found == entries_.end() || found->second.Time() <= 0) return;
        const Entry& base = found->second;
        const double ratio = pickTime / base.Time();
        const double perStep = base.stepsPerBatch > 0 ? base.Time() * 1e9 / base.stepsPerBatch : 0;
        if (withGoal) {
            std::fprintf(out, "ratio %s : %s = %.2f (goal <= %.2f, %s; %.3f ns per step)\n", label.c_str(),
                         baseLabel, ratio, kGoal, ratio <= kGoal ? "met" : "missed", perStep);
        } else {
            std::fprintf(out, "ratio %s : %s = %.2f (%.3f ns per step)\n", label.c_str(), baseLabel, ratio, perStep);
        }
    }

    std::map<std::string, Entry> entries_;
};

// A reporter passed in by hand is not told about --benchmark_color, so the
// flag is read here, before Initialize removes it.
bool WantColor(int argc, char** argv) {
    const std::string flag = "--benchmark_color=";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.compare(0, flag.size(), flag) != 0) continue;
        const std::string value = arg.substr(flag.size());
        if (value == "false" || value == "no" || value == "0") return false;
        if (value == "true" || value == "yes" || value == "1") return true;
    }
    return isatty(STDOUT_FILENO) != 0;
}

bool HasFlag(int argc, char** argv, const std::string& flag) {
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]).compare(0, flag.size(), flag) == 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const bool color = WantColor(argc, argv);
    // Paired runs made far apart in time see different machine load; shuffled
    // repetitions spread both over the same stretch of time.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    if (!HasFlag(argc, argv, "--benchmark_enable_random_interleaving")) args.insert(args.begin() + 1, interleave.data());
    argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    auto options = benchmark::ConsoleReporter::OO_Tabular;
    if (color) options = static_cast<benchmark::ConsoleReporter::OutputOptions>(options | benchmark::ConsoleReporter::OO_Color);
    RatioReporter reporter(options);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
