// The templates store with 100,000 templates (a settings file of about
// 3.3 MB, under the 4 MiB limit): reading and writing them, listing them
// through the command line, and opening and closing the pattern editor
// (offscreen) on them. Each should take well under a second: the store reads
// and writes in one pass, not one scan of the file per key.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "RunProgram.h"
#include "patterns/TemplatesStore.h"

#ifdef VELKORAN_WITH_GUI
#include <QApplication>

#include "base/Paths.h"
#include "patterns/Unit3.h"
#endif

namespace {

constexpr int kTemplates = 100000;

std::string Directory() {
    static const std::string directory = [] {
        char name[] = "/tmp/velkoran-templates-bench-XXXXXX";
        return std::string(mkdtemp(name)) + "/";
    }();
    return directory;
}

// A settings file as the editor writes it, with `count` templates.
std::string WriteSettings(int count) {
    std::string text = "[Einstellungen]\r\nZahlen=1\r\n[Vorlagen]\r\n";
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        text += "Name" + n + "=V" + n + "\r\nMuster" + n + "=\\63$32\r\n";
    }
    const std::string path = Directory() + "VELKORAN.INI";
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    return path;
}

void BM_ReadTemplates(benchmark::State& state) {
    const std::string path = WriteSettings(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const std::vector<PatternTemplate> templates = ReadTemplates(path);
        if (templates.size() != static_cast<std::size_t>(state.range(0))) state.SkipWithError("not all read");
        benchmark::DoNotOptimize(templates.data());
    }
}
BENCHMARK(BM_ReadTemplates)->Arg(10000)->Arg(kTemplates)->Unit(benchmark::kMillisecond);

void BM_WriteTemplates(benchmark::State& state) {
    const std::string path = WriteSettings(static_cast<int>(state.range(0)));
    std::vector<PatternTemplate> templates = ReadTemplates(path);
    const std::size_t loaded = templates.size();
    templates.erase(templates.begin());  // one deleted: every key after it changes
    for (auto _ : state) {
        if (WriteTemplates(path, templates, loaded) != 0) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_WriteTemplates)->Arg(10000)->Arg(kTemplates)->Unit(benchmark::kMillisecond);

void BM_CliListTemplates(benchmark::State& state) {
    const std::string path = WriteSettings(kTemplates);
    std::vector<std::string> args = {VELKORAN_CLI_PATH, "--settings", path, "--list-templates"};
    for (auto _ : state) {
        if (!RunToEnd(args)) state.SkipWithError("velkoran-cli failed");
    }
}
BENCHMARK(BM_CliListTemplates)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef VELKORAN_WITH_GUI
// Opening the editor reads and lists every template; "Abb&rechen" writes
// them all back.
void BM_EditorOpenAndCancel(benchmark::State& state) {
    SetProgramDirectory(Directory());
    WriteSettings(kTemplates);
    QWidget owner;
    for (auto _ : state) {
        TEditor1 editor(&owner);
        editor.Button3Click();
    }
}
BENCHMARK(BM_EditorOpenAndCancel)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef VELKORAN_WITH_GUI
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const std::string directory = Directory();
    std::remove((directory + "VELKORAN.INI").c_str());
    rmdir(directory.c_str());
    return 0;
}
