#pragma once
// Runs a program as a child process: feeds its stdin, collects stdout and
// stderr, optionally interrupts it with a signal, and waits for its end.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

struct ProcessRun {
    std::string program;                   // a path; PATH is not searched
    std::vector<std::string> args;         // without the program's name
    std::vector<std::string> environment;  // "NAME=value": the child's whole environment
    std::string input;                     // fed to stdin, which is then closed
    int signalNumber = 0;                  // sent once, signalAfter after the start
    std::chrono::milliseconds signalAfter{0};
    // stdout becomes a one-page pipe left unread until a while after the
    // signal, so that the signal surely finds the program blocked in a write,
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
        if (!signalled && now - start >= run.signalAfter) {
            kill(pid, run.signalNumber);
            signalled = true;
        }
        if (now > deadline && !outcome.timedOut) {
            kill(pid, SIGKILL);
            outcome.timedOut = true;
        }
        const bool holding = run.holdOutput && now - start < run.signalAfter + std::chrono::milliseconds(200);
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
