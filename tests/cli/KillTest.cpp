// Kills the real velkoran-cli with SIGKILL at random moments of its two
// atomic writes and checks what stays behind: the target is either the old
// file or a complete new one, and nothing else is in its directory, or at the
// latest after the next write of the same target.
//
// It also kills the settings write (SettingsWriter, the settings layer as the
// window uses it) where the folder takes no new file, so that the settings
// file is overwritten in place. That write cannot survive every kill: a kill
// in the middle leaves the new bytes over the old ones up to some point. The
// test counts such mixed files and holds that nothing else ever comes of it.
//
// VELKORAN_KILLS sets the rounds per kind (default 40, a few seconds), and
// VELKORAN_KILL_SEED repeats a series of kill moments (the seed is printed).
// Half of the rounds kill at a moment spread over the whole run, the other
// half aim into the write itself, which is only a few percent of the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <poll.h>
#include <random>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "CliProgram.h"
#include "CodeTableBytes.h"
#include "FileBytes.h"
#include "ProcessRunner.h"
#include "TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;
using Micros = std::chrono::microseconds;

constexpr mode_t kOldMode = 0640;  // neither 0600 of a temporary nor the usual 0644

int KillsPerKind() {
    const char* text = std::getenv("VELKORAN_KILLS");
    return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : 40;
}

std::uint32_t KillSeed() {
    const char* text = std::getenv("VELKORAN_KILL_SEED");
    return text != nullptr && *text != '\0' ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10))
                                            : std::random_device{}();
}

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string Octal(mode_t mode) {
    char text[16];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
    return text;
}

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    // The long pattern is cut short; the test's source holds it whole.
    for (const std::string& w : words) {
        text += (text.empty() ? "" : " ") + (w.size() > 40 ? w.substr(0, 37) + "..." : w);
    }
    return text;
}

// ---------------------------------------------------------------------------
// Child process, started by hand so that the kill can be timed within a
// fraction of a millisecond; ProcessRunner looks at the clock every 10 ms.

// Starts `program` with `input` already waiting in its stdin and its
// messages going to `log`; -1 when it cannot be started.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                   const std::string& log) {
    std::vector<std::string> argText{program};
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<std::string> envText = CliEnvironment();
    const std::vector<char*> argv = NullTerminated(argText);
    const std::vector<char*> envp = NullTerminated(envText);

    int in[2];
    if (pipe2(in, O_CLOEXEC) != 0) return -1;
    // The input fits a pipe's buffer, so the child never waits for it.
    const bool fed = write(in[1], input.data(), input.size()) == static_cast<ssize_t>(input.size());
    close(in[1]);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (!fed || out < 0) {
        close(in[0]);
        if (out >= 0) close(out);
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        dup2(in[0], STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(in[0]);
    close(out);
    return pid;
}

int Reap(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

bool EndedWell(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
bool Killed(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

// Whether the child has not ended yet; it stays unreaped.
bool Running(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// Notes when the child first touches the target's directory, when it
// renames a file to the target's name, and when it closes the target after
// writing it (the end of an in-place write). velkoran-cli touches the
// directory only in the write, which starts with the scan for stale
// temporary files; the code table and settings lie elsewhere. The settings
// write touches it first when it reads the file it then rewrites.
class DirectoryWatch {
public:
    DirectoryWatch(const std::string& directory, std::string name)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(std::move(name)) {
        EXPECT_GE(fd_, 0) << std::strerror(errno);
        if (fd_ >= 0) {
            EXPECT_GE(inotify_add_watch(fd_, directory.c_str(), IN_ALL_EVENTS), 0) << std::strerror(errno);
        }
    }
    ~DirectoryWatch() {
        if (fd_ >= 0) close(fd_);
    }
    DirectoryWatch(const DirectoryWatch&) = delete;
    DirectoryWatch& operator=(const DirectoryWatch&) = delete;

    // Takes in what happened, waiting up to `wait` for something to happen.
    void Update(std::chrono::milliseconds wait) {
        if (fd_ < 0) return;
        pollfd p{fd_, POLLIN, 0};
        poll(&p, 1, static_cast<int>(wait.count()));
        alignas(inotify_event) char buffer[8192];
        for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
            const auto now = Clock::now();
            if (!touched_) touched_ = now;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const bool target = event->len > 0 && event->name == name_;
                if ((event->mask & IN_MOVED_TO) != 0 && target && !renamed_) renamed_ = now;
                if ((event->mask & IN_CLOSE_WRITE) != 0 && target && !closedWritten_) closedWritten_ = now;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    const std::optional<Clock::time_point>& Touched() const { return touched_; }
    const std::optional<Clock::time_point>& Renamed() const { return renamed_; }
    const std::optional<Clock::time_point>& ClosedWritten() const { return closedWritten_; }

private:
    int fd_;
    std::string name_;
    std::optional<Clock::time_point> touched_;
    std::optional<Clock::time_point> renamed_;
    std::optional<Clock::time_point> closedWritten_;
};

// ---------------------------------------------------------------------------

// One kind of write: the command that writes the target, its stdin, an old
// target to replace, and what a complete new target looks like. An in-place
// kind runs in a folder that takes no new file, always over an old target,
// and names what a kill in the middle may leave besides the old and the new.
struct Kind {
    const char* name;
    std::function<std::vector<std::string>(const std::string& target)> args;
    std::string input;
    std::string oldBytes;
    std::function<bool(const std::string& bytes)> isComplete;
    std::string program = CliProgram();
    std::function<bool(const std::string& bytes)> isMixed = nullptr;  // for an in-place kind only
    // The mode a newly made F gets: 0 for 0666 less the umask; passwords and
    // code tables are made 0600.
    mode_t newFileMode = 0;

    bool InPlace() const { return static_cast<bool>(isMixed); }
};

// Whether `bytes` is `newBytes` written over `oldBytes` in part, as an
// in-place write leaves it when it is killed before its end: up to the old
// length the new bytes up to some point, the rest old; beyond it, new bytes
// only (the old length stays until the new bytes run past it, or, where the
// file system cannot reserve room, until the part beyond the old end has been
// written first).
bool NewOverOld(const std::string& bytes, const std::string& oldBytes, const std::string& newBytes) {
    if (bytes.size() < oldBytes.size() || bytes.size() > std::max(oldBytes.size(), newBytes.size())) return false;
    const std::size_t overlap = oldBytes.size();
    if (bytes.size() > overlap && newBytes.compare(overlap, bytes.size() - overlap, bytes, overlap) != 0) return false;
    std::size_t fromNew = 0;  // how far `bytes` begins as the new content does
    while (fromNew < overlap && fromNew < newBytes.size() && bytes[fromNew] == newBytes[fromNew]) ++fromNew;
    std::size_t oldFrom = overlap;  // from where on its first part ends as the old content does
    while (oldFrom > 0 && bytes[oldFrom - 1] == oldBytes[oldFrom - 1]) --oldFrom;
    return oldFrom <= fromNew;
}

enum class Aim { Spread, Write };
enum class Moment { Before, Within, After };

struct Tally {
    int rounds = 0;
    int moments[3] = {0, 0, 0};  // by Moment
    int ended = 0;               // the run was over before the kill came
};

struct Figures {
    Tally byAim[2];  // by Aim
    int corrupt = 0;
    int mixed[2] = {0, 0};  // by Aim: new over old, from an in-place write
    int leftAfterKill = 0;
    int leftAfterNextWrite = 0;
};

class KillTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(inputs_);
        WriteBytes(table_, TableBytes(KnownTable()));
    }

    // Every run names its settings file (there is none) and table, so
    // nothing of the developer's own files is read.
    std::vector<std::string> Inputs() const { return {"--settings", inputs_ + "/none.ini", "--code-table", table_}; }

    // Runs the command to its end in `directory`: its wait status and how
    // long it took until the target was renamed into place and until its end.
    struct FullRun {
        int status = -1;
        Clock::duration untilEnd{};
        bool renamed = false;        // a file was renamed to the target's name
        bool closedWritten = false;  // the target was closed after a write to it
        // From the first touch of the directory to that rename, or for an
        // in-place kind to that close.
        Clock::duration write{};
    };
    FullRun RunToEnd(const Kind& kind, const std::string& directory) {
        FullRun run;
        DirectoryWatch watch(directory, "F");
        const pid_t pid = StartProgram(kind.program, kind.args(directory + "/F"), kind.input, log_);
        if (pid < 0) {
            ADD_FAILURE() << "velkoran-cli cannot be started: " << std::strerror(errno);
            return run;
        }
        const auto start = Clock::now();
        while (Running(pid) && Clock::now() - start < std::chrono::seconds(60)) {
            watch.Update(std::chrono::milliseconds(1));
        }
        if (Running(pid)) {
            kill(pid, SIGKILL);
            ADD_FAILURE() << "velkoran-cli did not finish in time";
        }
        run.status = Reap(pid);
        run.untilEnd = Clock::now() - start;
        watch.Update(std::chrono::milliseconds(0));
        run.renamed = watch.Renamed().has_value();
        run.closedWritten = watch.ClosedWritten().has_value();
        const auto& placed = kind.InPlace() ? watch.ClosedWritten() : watch.Renamed();
        if (watch.Touched() && placed) run.write = *placed - *watch.Touched();
        EXPECT_TRUE(EndedWell(run.status)) << ReadBytes(log_);
        return run;
    }

    // A fresh directory for one run, with an old target or without one; for
    // an in-place kind it takes no new file.
    std::string FreshRound(const Kind& kind, bool old) {
        const std::string directory = dirs_.File("round");
        Unlock(directory);
        std::filesystem::remove_all(directory);
        std::filesystem::create_directory(directory);
        if (old) {
            WriteBytes(directory + "/F", kind.oldBytes);
            chmod((directory + "/F").c_str(), kOldMode);
        }
        if (kind.InPlace()) chmod(directory.c_str(), 0555);
        return directory;
    }

    // A folder made to take no new file may be removed or moved again.
    static void Unlock(const std::string& directory) {
        if (std::filesystem::exists(directory)) chmod(directory.c_str(), 0755);
    }

    static ino_t InodeOf(const std::string& path) {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    }

    // Times complete runs set up as the killed ones will be, since a sync in
    // a new directory takes longer; then kills `kills` runs and tallies them.
    Figures Kill(const Kind& kind, int kills) {
        std::mt19937 random(seed_);
        const auto began = Clock::now();

        // Lengths vary with the machine's load and the disk: medians aim best.
        std::vector<Clock::duration> runs, writes;
        for (int i = 0; i < 5; ++i) {
            const std::string directory = FreshRound(kind, true);
            const ino_t inode = InodeOf(directory + "/F");
            const FullRun full = RunToEnd(kind, directory);
            runs.push_back(full.untilEnd);
            writes.push_back(full.write);
            const std::string bytes = ReadBytes(directory + "/F");
            EXPECT_TRUE(kind.isComplete(bytes)) << "a complete run wrote " << bytes.size() << " bytes";
            EXPECT_EQ(FileNamesIn(directory), std::vector<std::string>{"F"});
            if (kind.InPlace()) {
                EXPECT_TRUE(!full.renamed && full.closedWritten && InodeOf(directory + "/F") == inode)
                    << "a complete run did not overwrite F in place";
            } else {
                EXPECT_TRUE(full.renamed) << "a complete run put F in place without a rename";
            }
        }
        std::sort(runs.begin(), runs.end());
        std::sort(writes.begin(), writes.end());
        const Clock::duration run = runs[runs.size() / 2];
        const Clock::duration write = writes[writes.size() / 2];
        if (::testing::Test::HasFailure()) return {};

        Figures figures;
        std::uniform_int_distribution<long long> spread(0, std::chrono::duration_cast<Micros>(run * 6 / 5).count());
        std::uniform_int_distribution<long long> aimed(0, std::chrono::duration_cast<Micros>(write * 3 / 2).count());
        std::bernoulli_distribution withOld(0.75);
        const mode_t newMode = kind.newFileMode != 0 ? kind.newFileMode : NewFileMode();
        for (int round = 0; round < kills; ++round) {
            const Aim aim = round % 2 == 0 ? Aim::Spread : Aim::Write;
            const bool old = withOld(random) || kind.InPlace();
            const Micros delay(aim == Aim::Spread ? spread(random) : aimed(random));
            KillRound(kind, round, aim, old, delay, newMode, figures);
            if (::testing::Test::HasFatalFailure()) break;
        }

        const char* aimNames[2] = {"spread over the run", "aimed into the write"};
        const auto took = Clock::now() - began;
        std::printf("[kill] %s: %d kills in %.1f s (a complete run takes %.1f ms, its write %.2f ms; seed %u)\n",
                    kind.name, kills, Millis(took) / 1000, Millis(run), Millis(write), seed_);
        for (int a = 0; a < 2; ++a) {
            const Tally& t = figures.byAim[a];
            std::printf("[kill] %s: %d %s: before the write %d, within it %d, after it %d (%d of them after the "
                        "run's end)\n",
                        kind.name, t.rounds, aimNames[a], t.moments[0], t.moments[1], t.moments[2], t.ended);
        }
        std::printf("[kill] %s: corrupt %d, left over after a kill %d, left over after the next write %d\n", kind.name,
                    figures.corrupt, figures.leftAfterKill, figures.leftAfterNextWrite);
        if (kind.InPlace()) {
            const int mixed = figures.mixed[0] + figures.mixed[1];
            std::printf("[kill] %s: new over old (mixed) %d of %d kills, %.1f %% (%d %s, %d %s)\n", kind.name, mixed,
                        kills, kills > 0 ? 100.0 * mixed / kills : 0.0, figures.mixed[0], aimNames[0],
                        figures.mixed[1], aimNames[1]);
        }
        std::fflush(stdout);
        return figures;
    }

    void KillRound(const Kind& kind, int round, Aim aim, bool old, Micros delay, mode_t newMode, Figures& figures) {
        const std::string directory = FreshRound(kind, old);
        const std::string target = directory + "/F";

        DirectoryWatch watch(directory, "F");
        const pid_t pid = StartProgram(kind.program, kind.args(target), kind.input, log_);
        ASSERT_GT(pid, 0) << kind.program << " cannot be started: " << std::strerror(errno);
        const auto start = Clock::now();
        if (aim == Aim::Spread) {
            std::this_thread::sleep_until(start + delay);
        } else {
            while (!watch.Touched() && Running(pid) && Clock::now() - start < std::chrono::seconds(60)) {
                watch.Update(std::chrono::milliseconds(1));
            }
            // A sleep, not a busy wait: on a machine with few cores, spinning
            // slowed the child's sync down to several times its length.
            std::this_thread::sleep_for(delay);
        }
        kill(pid, SIGKILL);
        const int status = Reap(pid);
        watch.Update(std::chrono::milliseconds(0));
        const bool touched = watch.Touched().has_value();

        std::vector<std::string> problems;
        if (!Killed(status) && !EndedWell(status)) problems.push_back("the run failed: " + ReadBytes(log_));

        struct stat st {};
        const bool exists = stat(target.c_str(), &st) == 0;
        const std::string bytes = exists ? ReadBytes(target) : std::string();
        const mode_t mode = exists ? st.st_mode & 07777 : 0;
        const bool isOld = old ? exists && bytes == kind.oldBytes && mode == kOldMode : !exists;
        const bool isNew = exists && kind.isComplete(bytes) && mode == (old ? kOldMode : newMode);
        const bool isMixed = !isOld && !isNew && kind.InPlace() && exists && mode == kOldMode && kind.isMixed(bytes);
        if (isMixed) ++figures.mixed[static_cast<int>(aim)];
        if (!isOld && !isNew && !isMixed) {
            ++figures.corrupt;
            problems.push_back(exists ? "F is neither old nor complete: " + std::to_string(bytes.size()) +
                                            " bytes, mode " + Octal(mode)
                                      : "the old F is gone");
        }

        Tally& tally = figures.byAim[static_cast<int>(aim)];
        ++tally.rounds;
        const Moment moment = isNew ? Moment::After : touched ? Moment::Within : Moment::Before;
        ++tally.moments[static_cast<int>(moment)];
        if (EndedWell(status)) ++tally.ended;

        std::vector<std::string> names = FileNamesIn(directory);
        names.erase(std::remove(names.begin(), names.end(), "F"), names.end());
        if (!names.empty()) {
            // Only the moment between naming the temporary and the rename
            // leaves a file; the next write of the same target removes it.
            ++figures.leftAfterKill;
            const std::string left = Joined(names);
            const FullRun next = RunToEnd(kind, directory);
            const std::vector<std::string> after = FileNamesIn(directory);
            const bool clean = after == std::vector<std::string>{"F"} && kind.isComplete(ReadBytes(target));
            if (!EndedWell(next.status) || !clean) {
                ++figures.leftAfterNextWrite;
                problems.push_back("the kill left " + left + "; after the next write the directory holds " +
                                   Joined(after));
            }
        }

        Unlock(directory);
        if (problems.empty()) {
            std::filesystem::remove_all(directory);
            return;
        }
        std::string kept = (std::filesystem::temp_directory_path() / "velkoran-kill-XXXXXX").string();
        if (mkdtemp(kept.data()) != nullptr) {
            std::error_code failed;
            std::filesystem::rename(directory, kept + "/round", failed);
            if (failed) kept = "nowhere (" + failed.message() + ")";
        }
        std::string report;
        for (const std::string& p : problems) report += "\n  " + p;
        ADD_FAILURE() << kind.name << ", round " << round << " (" << (old ? "with" : "without") << " an old F): "
                      << kind.program << " " << Joined(kind.args(target)) << " was killed "
                      << delay.count() << " µs after "
                      << (aim == Aim::Spread ? "its start" : "it first touched the directory") << report
                      << "\n  The directory is kept in " << kept << "/round. The same kill moments come again with "
                      << "VELKORAN_KILL_SEED=" << seed_ << " VELKORAN_KILLS=" << KillsPerKind() << ".";
    }

    const std::uint32_t seed_ = KillSeed();
    TempDir dirs_;
    std::string inputs_ = dirs_.File("inputs");
    std::string table_ = inputs_ + "/table.cod";
    std::string log_ = inputs_ + "/messages.txt";
};

// The list is built whole before it is written, so the write is a short
// stretch at the end of the run; a long pattern makes it over a megabyte.
TEST_F(KillTest, KilledListOutputLeavesOldOrCompleteFile) {
    std::string pattern;
    for (int i = 0; i < 10; ++i) pattern += "\\63";
    pattern += std::string(1400, 'x') + "$35$35$35";
    const std::vector<std::string> inputs = Inputs();
    std::string complete;
    Kind kind{"--output F --force",
                    [&](const std::string& target) {
                        std::vector<std::string> a = inputs;
                        a.insert(a.end(), {"--seed", "1", "--stir", "5,7,9,11", "--count", "999", "--pattern", pattern,
                                           "--output", target, "--force"});
                        return a;
                    },
                    "", "old list\r\n", [&complete](const std::string& bytes) { return bytes == complete; }};
    // What a complete run writes, from a run of its own.
    kind.newFileMode = 0600;
    const std::string directory = dirs_.File("expected");
    std::filesystem::create_directory(directory);
    RunToEnd(kind, directory);
    complete = ReadBytes(directory + "/F");
    ASSERT_GT(complete.size(), 999u * 1400u);

    const Figures figures = Kill(kind, KillsPerKind());
    EXPECT_EQ(figures.corrupt, 0);
    EXPECT_EQ(figures.leftAfterNextWrite, 0);
}

// The 100 key presses come from a pipe at once, so the run is short and the
// table's entries depend on the clock: any complete table will do.
TEST_F(KillTest, KilledNewCodeTableLeavesOldOrCompleteFile) {
    Kind kind{"--new-code-table F",
                    [](const std::string& target) { return std::vector<std::string>{"--new-code-table", target}; },
                    std::string(100, 'k'), TableBytes(KnownTable()), [](const std::string& bytes) {
                        const std::optional<TestTable> entries = ParseTableBytes(bytes);
                        return entries && std::all_of(entries->begin(), entries->end(),
                                                      [](std::int32_t e) { return e >= 20 && e <= 200; });
                    }};
    kind.newFileMode = 0600;
    const Figures figures = Kill(kind, KillsPerKind());
    EXPECT_EQ(figures.corrupt, 0);
    EXPECT_EQ(figures.leftAfterNextWrite, 0);
}

// A user's settings file with many templates, about a megabyte, whose first
// key is the one rewritten: a new length moves every byte after it, so that
// a kill in the middle of the rewrite leaves a file neither old nor new.
std::string LargeSettings(const std::string& counter) {
    std::string text = "[Einstellungen]\r\nZaehler=" + counter + "\r\nOption=0\r\n[Vorlagen]\r\n";
    char line[64];
    for (int i = 0; i < 30000; ++i) {
        std::snprintf(line, sizeof line, "Vorlage %05d=\\35\\35\\35-%05d$63\r\n", i, 29999 - i);
        text += line;
    }
    return text;
}

// The settings write where the folder takes no new file overwrites the file
// in place, which a kill in the middle cuts: the old file, the new one, or
// the new bytes over the old ones up to some point, and nothing else.
TEST_F(KillTest, KilledInPlaceSettingsWriteLeavesOldNewOrNewOverOld) {
    struct Change { const char* name; std::string oldValue; std::string newValue; };
    const Change changes[] = {
        {"settings rewritten in place, longer", "1", std::string(200, '7')},
        {"settings rewritten in place, shorter", std::string(200, '7'), "1"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        const std::string oldBytes = LargeSettings(c.oldValue);
        const std::string complete = LargeSettings(c.newValue);
        ASSERT_GT(complete.size(), 1000000u);
        const Kind kind{c.name,
                        [&c](const std::string& target) {
                            return std::vector<std::string>{target, "Einstellungen", "Zaehler", c.newValue};
                        },
                        "",
                        oldBytes,
                        [&complete](const std::string& bytes) { return bytes == complete; },
                        VELKORAN_SETTINGS_WRITER_PATH,
                        [&](const std::string& bytes) { return NewOverOld(bytes, oldBytes, complete); }};
        const Figures figures = Kill(kind, KillsPerKind());
        EXPECT_EQ(figures.corrupt, 0);
        EXPECT_EQ(figures.leftAfterKill, 0);
    }
}

}  // namespace
