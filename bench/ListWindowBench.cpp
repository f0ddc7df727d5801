// The list run through the windows against the run alone: the cost of one
// candidate with the event loop's turns, the progress window and the viewer,
// the time from "&Abbrechen" to the end of the run, and how the viewer's
// appends grow with the length of the list. Runs offscreen.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <string>

#include "engine/CodeTable.h"
#include "engine/RandomSource.h"
#include "lists/ListGenerator.h"
#include "lists/Unit13.h"
#include "lists/Unit4.h"
#include "lists/Unit7.h"

namespace {

using Clock = std::chrono::steady_clock;

// "\01\01", 50 passwords, each differing from the last 50 in both places:
// after at most 26 lines no candidate passes, so every later one is thrown
// away, which is the run's costliest case per accepted line.
ListRunParams Unsatisfiable() {
    ListRunParams params;
    params.request.optionsMode = false;
    params.request.pattern = "\\01\\01";
    params.count = 50;
    params.window = 50;
    params.minDifferences = 2;
    params.label = {ListLabelKind::Numbered, 1, 1};
    return params;
}

void Prepare() {
    for (int i = 0; i < kCodeTableSize; ++i) CodeTable[static_cast<std::size_t>(i)] = 20 + (i * 37) % 181;
    RandomSource::Seed(2026);
    StirState::counter1 = 17;
    StirState::value1 = 401;
    StirState::counter2 = 230;
    StirState::value2 = 77;
}

constexpr long long kCandidates = 100000;

// Cancels after `kCandidates` turns of the event loop.
void CountTurns(ListRunHooks& hooks, long long& turns) {
    auto inner = hooks.processEvents;
    hooks.processEvents = [inner, &turns] {
        if (inner) inner();
        if (++turns >= kCandidates) ListCancelRequested = 1;
    };
    hooks.cancelRequested = [] { return ListCancelRequested == 1; };
}

void BM_CandidateCore(benchmark::State& state) {
    Prepare();
    long long attempts = 0;
    for (auto _ : state) {
        std::string lines;
        ListRunHooks hooks;
        hooks.appendLine = [&lines](const std::string& line) { lines += line; };
        long long turns = 0;
        ListCancelRequested = 0;
        CountTurns(hooks, turns);
        attempts += RunPasswordList(Unsatisfiable(), hooks).attempts;
    }
    state.counters["per_candidate"] = benchmark::Counter(static_cast<double>(attempts),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CandidateCore)->Unit(benchmark::kMillisecond);

void BM_CandidateWindow(benchmark::State& state) {
    Prepare();
    QWidget mainWindow;
    mainWindow.setGeometry(214, 164, 441, 250);
    long long attempts = 0;
    for (auto _ : state) {
        // Opening the windows is a run's, not a candidate's.
        state.PauseTiming();
        TPWListe2 progress(&mainWindow, &mainWindow);
        progress.show();
        TEditor viewer(&mainWindow);
        ListRunHooks hooks = WindowRunHooks(progress, viewer);
        long long turns = 0;
        ListCancelRequested = 0;
        CountTurns(hooks, turns);
        state.ResumeTiming();
        attempts += RunPasswordList(Unsatisfiable(), hooks).attempts;
        state.PauseTiming();
        viewer.close();
        progress.close();
        state.ResumeTiming();
    }
    state.counters["per_candidate"] = benchmark::Counter(static_cast<double>(attempts),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CandidateWindow)->Unit(benchmark::kMillisecond);

// From a click on "&Abbrechen" during an unsatisfiable run to its end.
void BM_CancelLatency(benchmark::State& state) {
    Prepare();
    QWidget mainWindow;
    for (auto _ : state) {
        TPWListe2 progress(&mainWindow, &mainWindow);
        progress.show();
        TEditor viewer(&mainWindow);
        ListCancelRequested = 0;
        Clock::time_point clicked;
        QTimer::singleShot(50, &progress, [&progress, &clicked] {
            clicked = Clock::now();
            progress.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        });
        RunPasswordList(Unsatisfiable(), WindowRunHooks(progress, viewer));
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - clicked).count());
    }
}
BENCHMARK(BM_CancelLatency)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

// Appending a list of N labelled 16-character lines to the hidden viewer.
void BM_ViewerAppend(benchmark::State& state) {
    QWidget mainWindow;
    const auto lines = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TEditor viewer(&mainWindow);
        for (int i = 0; i < lines; ++i) viewer.AppendText(std::to_string(i + 1) + ": Abcdefgh12345678\r\n");
        benchmark::DoNotOptimize(viewer.Text().size());
    }
    state.counters["per_line"] = benchmark::Counter(static_cast<double>(lines),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_ViewerAppend)->Arg(100)->Arg(999)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
