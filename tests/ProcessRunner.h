#pragma once
// Runs a program as a child process: feeds its stdin, collects stdout and
// stderr, optionally interrupts it with a signal, and waits for its end.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// What a test sees of a running child, to decide when to signal it.
struct ChildView {
    pid_t pid;
    const std::string& out;   // stdout read so far
    const std::string& err;   // stderr read so far
    int unreadOutput;         // bytes waiting in the stdout pipe
};

struct ProcessRun {
    std::string program;                   // a path; PATH is not searched
    std::vector<std::string> args;         // without the program's name
    std::vector<std::string> environment;  // "NAME=value": the child's whole environment
    std::string input;                     // fed to stdin, which is then closed
    int signalNumber = 0;                  // sent once, when signalWhen first says so
    // A sign that the child has reached the point the signal is meant for;
    // polled while it runs. Tests on a busy machine must wait for a sign, not
    // for a fixed time.
    std::function<bool(const ChildView&)> signalWhen;
    // stdout becomes a one-page pipe left unread until the signal has been
    // taken, so that the signal surely finds the program blocked in a write,
    // not freed by a reader racing it.
    bool holdOutput = false;
    std::chrono::seconds timeout{30};  // then the child is killed
};

struct ProcessOutcome {
    int exitCode = -1;  // -1 when ended by a signal
    bool timedOut = false;
    std::string out;
    std::string err;
};

// This process's environment, to pass on with changes.
inline std::vector<std::string> CurrentEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    return env;
}

// The signals the process has set a handler for (SigCgt) or has pending
// (SigPnd, ShdPnd), from /proc.
inline bool ProcSignalBit(pid_t pid, const char* field, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        const unsigned long long mask = std::stoull(line.substr(prefix.size()), nullptr, 16);
        return ((mask >> (signal - 1)) & 1) != 0;
    }
    return false;
}

inline bool CatchesSignal(pid_t pid, int signal) { return ProcSignalBit(pid, "SigCgt", signal); }

inline bool SignalPending(pid_t pid, int signal) {
    return ProcSignalBit(pid, "SigPnd", signal) || ProcSignalBit(pid, "ShdPnd", signal);
}

// The CPU time the process has used, in milliseconds (clock-tick resolution).
inline long long CpuMillis(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long utime = 0;
    long long stime = 0;
    // Fields 3 on; utime and stime are the 14th and 15th.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) stime = std::stoll(field);
    }
    return (utime + stime) * 1000 / sysconf(_SC_CLK_TCK);
}

inline std::vector<char*> NullTerminated(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& t : texts) pointers.push_back(t.data());
    pointers.push_back(nullptr);
    return pointers;
}

inline ProcessOutcome RunProcess(const ProcessRun& run) {
    using Clock = std::chrono::steady_clock;
    ProcessOutcome outcome;

    std::vector<std::string> argText{run.program};
    argText.insert(argText.end(), run.args.begin(), run.args.end());
    std::vector<std::string> envText = run.environment;
    // Built before the fork: the child may only call what is safe after it.
    const std::vector<char*> argv = NullTerminated(argText);
    const std::vector<char*> envp = NullTerminated(envText);

    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe2: " << std::strerror(errno);
        return outcome;
    }
    if (run.holdOutput) {
        EXPECT_NE(fcntl(out[1], F_SETPIPE_SZ, 4096), -1) << std::strerror(errno);
    }
    // A child that quits before reading all its input must not kill this
    // process with SIGPIPE; the child itself gets the default back.
    const auto previousSigpipe = std::signal(SIGPIPE, SIG_IGN);
    const pid_t pid = fork();
    if (pid == 0) {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        std::signal(SIGPIPE, SIG_DFL);
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        execve(run.program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        close(in[1]);
        close(out[0]);
        close(err[0]);
        std::signal(SIGPIPE, previousSigpipe);
        return outcome;
    }

    // The input goes in as the child takes it, so it may exceed a pipe's buffer.
    fcntl(in[1], F_SETFL, fcntl(in[1], F_GETFL) | O_NONBLOCK);
    std::size_t written = 0;
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    if (run.input.empty()) {
        close(in[1]);
        fds[2].fd = -1;
    }
    std::string* sinks[2] = {&outcome.out, &outcome.err};

    const auto start = Clock::now();
    const auto deadline = start + run.timeout;
    bool signalled = run.signalNumber == 0;
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        const auto now = Clock::now();
        if (!signalled) {
            int unread = 0;
            if (fds[0].fd >= 0) ioctl(fds[0].fd, FIONREAD, &unread);
            if (!run.signalWhen || run.signalWhen(ChildView{pid, outcome.out, outcome.err, unread})) {
                kill(pid, run.signalNumber);
                signalled = true;
            }
        }
        if (now > deadline && !outcome.timedOut) {
            kill(pid, SIGKILL);
            outcome.timedOut = true;
        }
        // Held until the child has taken the signal.
        const bool holding = run.holdOutput && !outcome.timedOut &&
                             (!signalled || (run.signalNumber != 0 && SignalPending(pid, run.signalNumber)));
        fds[0].events = holding ? 0 : POLLIN;
        if (poll(fds, 3, 10) < 0 && errno != EINTR) break;

        if (fds[2].fd >= 0 && fds[2].revents != 0) {
            const ssize_t n = write(fds[2].fd, run.input.data() + written, run.input.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            const bool retry = n < 0 && (errno == EINTR || errno == EAGAIN);
            if (written == run.input.size() || (n <= 0 && !retry)) {
                close(fds[2].fd);
                fds[2].fd = -1;
            }
        }
        for (int k = 0; k < 2; ++k) {
            if (fds[k].fd < 0 || fds[k].revents == 0 || (k == 0 && holding)) continue;
            char buffer[4096];
            const ssize_t n = read(fds[k].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                sinks[k]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[k].fd);
                fds[k].fd = -1;
            }
        }
    }
    for (const pollfd& f : fds) {
        if (f.fd >= 0) close(f.fd);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::signal(SIGPIPE, previousSigpipe);
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    return outcome;
}
