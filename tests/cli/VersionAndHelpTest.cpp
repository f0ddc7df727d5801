// Both programs answer --version (the version CMake's project() sets) and
// --help on standard output and end; the window program does so before it
// opens any window, so with no display at all, and touches no file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliProgram.h"
#include "ProcessRunner.h"
#include "TempDir.h"
#include "VelkoranVersion.h"

namespace {

// No display of any kind, and a home of its own that must stay empty.
std::vector<std::string> NoDisplayEnvironment(const std::string& home) {
    // CliEnvironment() supplies the base, so the window program gets the same surroundings as the
    // command-line one, less the entries dropped below.
    std::vector<std::string> env;
    for (const std::string& entry : CliEnvironment()) {
        // rfind with start position 0 can match only at the front, so this tests for a prefix.
        // "WAYLAND_DISPLAY=" needs its own test because "DISPLAY=" does not stand at its front.
        if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
            entry.rfind("QT_QPA_PLATFORM=", 0) == 0 || entry.rfind("HOME=", 0) == 0 ||
            entry.rfind("XDG_CONFIG_HOME=", 0) == 0) {
            continue;
        }
        env.push_back(entry);
    }
    // Added after the loop has dropped any inherited HOME, so the child sees exactly one.
    env.push_back("HOME=" + home);
    return env;
}

// One call and what it must print: outStart has to open the output, while the parts in outHolds
// may stand anywhere in it.
struct Answer {
    const char* name;
    bool window;  // the window program, else velkoran-cli
    std::vector<std::string> args;
    std::string outStart;
    std::vector<std::string> outHolds;
};

// Must stay above kAnswers, which builds its texts from it: globals of one source file are
// initialised in the order they are written.
const std::string kVersion = VELKORAN_VERSION;

const Answer kAnswers[] = {
    {"command line, version", false, {"--version"}, "velkoran-cli " + kVersion + "\n", {}},
    {"command line, -h", false, {"-h"}, "Aufruf: velkoran-cli [OPTIONEN]\n", {"-h, --help", "--version"}},
    {"window, version", true, {"--version"}, "velkoran " + kVersion + "\n", {}},
    {"window, version after other arguments", true, {"--unbekannt", "datei", "--version"},
     "velkoran " + kVersion + "\n", {}},
    {"window, help", true, {"--help"}, "Aufruf: velkoran [--help | --version]\n",
     {"Passwort-Generator", "keine anderen Optionen", "~/.config/velkoran", "velkoran-cli --help",
      "man velkoran"}},
};

// Without VELKORAN_GUI_PATH the window flag has no effect and velkoran-cli runs, so callers must
// skip the window cases themselves.
ProcessOutcome RunProgram(bool window, const std::vector<std::string>& args, const std::string& home) {
    ProcessRun run;
#ifdef VELKORAN_GUI_PATH
    run.program = window ? VELKORAN_GUI_PATH : CliProgram();
#else
    run.program = CliProgram();
#endif
    run.args = args;
    run.environment = NoDisplayEnvironment(home);
    return RunProcess(run);
}

TEST(VersionAndHelp, AnswerOnStandardOutputWithoutDisplayOrFiles) {
    for (const Answer& c : kAnswers) {
        SCOPED_TRACE(c.name);
#ifndef VELKORAN_GUI_PATH
        if (c.window) continue;
#endif
        TempDir home;
        const ProcessOutcome r = RunProgram(c.window, c.args, home.Path());
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // substr cuts at the end of a short output, so too little text fails the comparison
        // instead of throwing.
        EXPECT_EQ(r.out.substr(0, c.outStart.size()), c.outStart) << r.out;
        for (const std::string& part : c.outHolds) EXPECT_NE(r.out.find(part), std::string::npos) << part;
        EXPECT_TRUE(std::filesystem::is_empty(home.Path())) << "a file was made in the home directory";
    }
}

TEST(VersionAndHelp, ShortHelpIsTheLongHelp) {
    TempDir home;
    const ProcessOutcome shortHelp = RunProgram(false, {"-h"}, home.Path());
    const ProcessOutcome longHelp = RunProgram(false, {"--help"}, home.Path());
    EXPECT_EQ(shortHelp.exitCode, 0);
    EXPECT_EQ(shortHelp.out, longHelp.out);
}

#ifdef VELKORAN_GUI_PATH
TEST(VersionAndHelp, BothProgramsPrintTheSameVersion) {
    TempDir home;
    // Takes "velkoran-cli 1.1\n" to "1.1". Without a space rfind gives npos, and npos + 1 wraps to
    // 0, so the whole text comes back.
    auto lastWord = [](std::string text) {
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text.substr(text.rfind(' ') + 1);
    };
    const std::string cli = lastWord(RunProgram(false, {"--version"}, home.Path()).out);
    const std::string window = lastWord(RunProgram(true, {"--version"}, home.Path()).out);
    EXPECT_EQ(cli, window);
    // Two programs that both print nothing would agree with each other; this comparison rules that
    // out.
    EXPECT_EQ(cli, kVersion);
}
#endif

}  // namespace
