// The list workload through the whole command line: a pattern of 499 × "\63"
// (1497 characters, every position drawing from all six classes) and 999
// passwords, the process started, run and ended each time.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "RunProgram.h"
#include "engine/CodeTable.h"

namespace {

// The process id in the name keeps two runs at the same time from sharing a file. The path comes
// back even when the file could not be opened.
std::string TempFile(const char* name, const std::string& bytes) {
    const std::string path = "/tmp/velkoran-bench-" + std::to_string(getpid()) + "-" + name;
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return path;
}

void BM_CliListWorkload(benchmark::State& state) {
    CodeTableEntries table{};
    // Gives values from 20 to 200: for i = 5, 185 % 181 = 4, so the entry is 24.
    for (int i = 0; i < kCodeTableSize; ++i) table[static_cast<std::size_t>(i)] = 20 + (i * 37) % 181;
    const std::string tablePath = TempFile("table.cod", EncodeCodeTable(table));
    const std::string settingsPath = TempFile("none.ini", "");
    std::string pattern;
    for (int i = 0; i < 499; ++i) pattern += "\\63";
    std::vector<std::string> args = {VELKORAN_CLI_PATH, "--settings", settingsPath, "--code-table", tablePath,
                                     "--seed",          "1",          "--stir",     "5,700,9,11",  "--pattern",
                                     pattern,           "--count",    "999"};
    for (auto _ : state) {
        // The call waits for the child to end, so one iteration covers the start, the run and the
        // exit.
        if (!RunToEnd(args)) state.SkipWithError("velkoran-cli failed");
    }
    std::remove(tablePath.c_str());
    std::remove(settingsPath.c_str());
}
// Real time, because the work is done in a child process, whose CPU time is not counted as this
// one's.
BENCHMARK(BM_CliListWorkload)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
