// Runs the real velkoran-cli as a child process and checks what it prints,
// writes and returns. Expected passwords come from the engine, driven by this
// test with the same seed, stir values and table.

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "FileBytes.h"
#include "TempDir.h"
#include "engine/Builder.h"
#include "engine/CodeTable.h"
#include "engine/Common.h"
#include "engine/RandomSource.h"

extern char** environ;

namespace {

using Millis = std::chrono::milliseconds;

// ---------------------------------------------------------------------------
// Child process

struct Outcome {
    int exitCode = -1;  // -1 when ended by a signal
    bool timedOut = false;
    std::string out;
    std::string err;
};

// LC_ALL=C so that date and time labels use the ISO formats.
std::vector<std::string> ChildEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("LC_", 0) == 0 || entry.rfind("LANG=", 0) == 0 || entry.rfind("LANGUAGE=", 0) == 0) continue;
        env.push_back(entry);
    }
    env.push_back("LC_ALL=C");
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& t : texts) pointers.push_back(t.data());
    pointers.push_back(nullptr);
    return pointers;
}

// `input` is fed to stdin, then closed; `signalNumber` is sent once, `signalAfter`
// after the start. With `holdOutput` stdout is a one-page pipe left unread
// until a while after the signal, so that the signal surely finds the
// program blocked in a write, not freed by a reader racing it.
Outcome RunCli(const std::vector<std::string>& args, const std::string& input = {}, int signalNumber = 0,
               Millis signalAfter = Millis(0), bool holdOutput = false) {
    Outcome outcome;
    // ctest names the program in the environment; run by hand, the build's own.
    const char* cli = std::getenv("VELKORAN_CLI");
    if (cli == nullptr) cli = VELKORAN_CLI_PATH;
    // The input is written before reading; it must fit the pipe's buffer.
    EXPECT_LT(input.size(), 4096u);

    std::vector<std::string> argText{cli};
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<std::string> envText = ChildEnvironment();
    std::vector<char*> argv = Pointers(argText);
    std::vector<char*> envp = Pointers(envText);

    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe2: " << std::strerror(errno);
        return outcome;
    }
    if (holdOutput) {
        EXPECT_NE(fcntl(out[1], F_SETPIPE_SZ, 4096), -1) << std::strerror(errno);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        std::signal(SIGPIPE, SIG_DFL);
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        execve(cli, argv.data(), envp.data());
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
        return outcome;
    }

    // A child that quits early must not kill the test with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    std::size_t written = 0;
    while (written < input.size()) {
        const ssize_t n = write(in[1], input.data() + written, input.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    close(in[1]);

    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::seconds(30);
    bool signalled = signalNumber == 0;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&outcome.out, &outcome.err};
    int openPipes = 2;
    while (openPipes > 0) {
        const auto now = std::chrono::steady_clock::now();
        if (!signalled && now - start >= signalAfter) {
            kill(pid, signalNumber);
            signalled = true;
        }
        if (now > deadline && !outcome.timedOut) {
            kill(pid, SIGKILL);
            outcome.timedOut = true;
        }
        const bool holding = holdOutput && now - start < signalAfter + Millis(200);
        fds[0].events = holding ? 0 : POLLIN;
        if (poll(fds, 2, 10) < 0 && errno != EINTR) break;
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
                --openPipes;
            }
        }
    }
    for (const pollfd& f : fds) {
        if (f.fd >= 0) close(f.fd);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    EXPECT_FALSE(outcome.timedOut) << "velkoran-cli did not finish in time";
    return outcome;
}

std::vector<std::string> Lines(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(end, from)) != std::string::npos; from = at + end.size()) {
        lines.push_back(text.substr(from, at - from));
    }
    EXPECT_EQ(from, text.size()) << "text after the last line end";
    return lines;
}

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---------------------------------------------------------------------------
// Files

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

using Entries = std::array<std::int32_t, kCodeTableSize>;

// Mostly the 20..200 of a generated table, plus two entries that fill all
// four bytes so that a wrong byte order shows.
Entries KnownEntries() {
    Entries entries{};
    for (int i = 0; i < kCodeTableSize; ++i) entries[static_cast<std::size_t>(i)] = 20 + (i * 73 + 11) % 181;
    entries[7] = 0x01020304;
    entries[42] = -5;
    return entries;
}

std::string TableBytes(const Entries& entries) {
    std::string bytes = "VELKORAN10CODE";
    for (std::int32_t entry : entries) {
        const auto u = static_cast<std::uint32_t>(entry);
        for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((u >> shift) & 0xFFu);
    }
    return bytes;
}

std::optional<Entries> ParseTable(const std::string& bytes) {
    if (bytes.size() != 414 || bytes.compare(0, 14, "VELKORAN10CODE") != 0) return std::nullopt;
    Entries entries{};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::uint32_t u = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            u |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[14 + 4 * i + k])) << (8 * k);
        }
        entries[i] = static_cast<std::int32_t>(u);
    }
    return entries;
}

// ---------------------------------------------------------------------------
// Expected output

// Windows-1252 to UTF-8 for the bytes these tests produce: Latin-1 plus €.
std::string ToUtf8(const std::string& text) {
    std::string out;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else if (b == 0x80) {
            out += "\xE2\x82\xAC";
        } else if (b >= 0xA0) {
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        } else {
            ADD_FAILURE() << "unexpected byte " << int{b};
        }
    }
    return out;
}

struct Source {
    bool optionsMode;
    CharClassFlags flags;
    int minimum;
    int maximum;
    std::string pattern;
};

struct Engine {
    std::uint32_t seed;
    std::array<std::int32_t, 4> stir;
    std::string specialChars;
    UmlautPolicyData policy;
};

int Differences(const std::string& a, const std::string& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

// The list the program must print: candidates built one after another, each
// kept only when it differs from the last `window` kept ones in at least
// `minDiff` places.
std::vector<std::string> ExpectedList(const Source& source, const Engine& engine, const Entries& table, int count,
                                      int window, int minDiff) {
    RandomSource::Seed(engine.seed);
    StirState::counter1 = engine.stir[0];
    StirState::value1 = engine.stir[1];
    StirState::counter2 = engine.stir[2];
    StirState::value2 = engine.stir[3];
    for (int i = 0; i < kCodeTableSize; ++i) CodeTable[i] = table[static_cast<std::size_t>(i)];
    SpecialCharSet = engine.specialChars;
    UmlautPolicy = engine.policy;

    std::vector<std::string> kept;
    for (int attempt = 0; static_cast<int>(kept.size()) < count; ++attempt) {
        if (attempt > 100000) {
            ADD_FAILURE() << "the expected list cannot be completed";
            break;
        }
        const std::string candidate = source.optionsMode
                                          ? BuildFromOptions(source.flags, source.minimum, source.maximum)
                                          : BuildFromPattern(source.pattern);
        bool accepted = true;
        for (int k = 1; minDiff > 0 && k <= window && k <= static_cast<int>(kept.size()); ++k) {
            if (Differences(candidate, kept[kept.size() - static_cast<std::size_t>(k)]) < minDiff) accepted = false;
        }
        if (accepted) kept.push_back(candidate);
    }
    ResetCodeTable();
    ResetCharacterSettings();
    StirState::Reset();
    return kept;
}

std::string SeedArg(const Engine& e) { return std::to_string(e.seed); }
std::string StirArg(const Engine& e) {
    return std::to_string(e.stir[0]) + "," + std::to_string(e.stir[1]) + "," + std::to_string(e.stir[2]) + "," +
           std::to_string(e.stir[3]);
}

const std::string kDefaultSet = kDefaultSpecialCharSet;
const std::string kCancelStart = "Sie haben die Erzeugung der Passwortliste abgebrochen. Es wurden bis jetzt ";
const std::string kCancelEnd = " Passwörter erzeugt, diese werden angezeigt.";
const std::string kNoTable = "Auf die Codetabellen-Datei konnte nicht zugegriffen werden.";

// ---------------------------------------------------------------------------

class CliTest : public ::testing::Test {
protected:
    void SetUp() override { WriteFile(table_, TableBytes(KnownEntries())); }

    // Every run names its settings file and table, so nothing of the
    // developer's own files beside the program is read.
    std::vector<std::string> Base() const { return {"--settings", settings_, "--code-table", table_}; }

    TempDir dirs_;
    std::string dir_ = dirs_.Path();
    std::string table_ = dirs_.File("table.cod");
    std::string settings_ = dirs_.File("settings.ini");
};

// ---------------------------------------------------------------------------

TEST_F(CliTest, RefusesBadArgumentsWithExitTwo) {
    const std::string noClass = "Sie müssen mindestens einen Zeichen-Typ angeben!";
    const std::string noPattern = "Sie haben noch kein Passwort-Muster angegeben!";
    struct Case {
        const char* name;
        std::optional<std::string> settings;
        std::vector<std::string> args;
        std::string message;  // part of stderr
    };
    const Case cases[] = {
        {"classes and pattern", {}, {"--classes", "1", "--pattern", "x"}, "--classes und --pattern"},
        {"no class", {}, {"--classes", "0"}, noClass},
        {"no class among the six low bits", {}, {"--classes", "64"}, noClass},
        {"classes beyond 32 bits", {}, {"--classes", "2147483648"}, "--classes"},
        {"classes not a number", {}, {"--classes", "3x"}, "--classes"},
        {"min 0", {}, {"--min", "0"}, "--min"},
        {"max 100", {}, {"--max", "100"}, "--max"},
        {"empty pattern", {}, {"--pattern", ""}, noPattern},
        {"pattern of 1500", {}, {"--pattern", std::string(1500, 'x')}, "1499"},
        {"pattern of 1500 umlauts", {}, {"--pattern", Repeat("\xC3\xA4", 1500)}, "1499"},
        {"pattern beyond Windows-1252", {}, {"--pattern", "a\xC5\x82"}, "\xC5\x82"},
        {"special chars beyond Windows-1252", {}, {"--special-chars", "\xF0\x9F\x98\x80"}, "\xF0\x9F\x98\x80"},
        {"pattern not UTF-8", {}, {"--pattern", "a\xE4"}, "UTF-8"},
        {"empty special chars", {}, {"--special-chars", ""}, "Bitte geben Sie mindestens einen Buchstaben ein!"},
        {"260 special chars", {}, {"--special-chars", std::string(260, '#')}, "259"},
        {"negative seed", {}, {"--seed", "-1"}, "--seed"},
        {"seed beyond 32 bits", {}, {"--seed", "4294967296"}, "--seed"},
        {"three stir values", {}, {"--stir", "1,2,3"}, "--stir"},
        {"five stir values", {}, {"--stir", "1,2,3,4,5"}, "--stir"},
        {"stir value 1001", {}, {"--stir", "1,2,3,1001"}, "--stir"},
        {"empty stir value", {}, {"--stir", "1,,3,4"}, "--stir"},
        {"umlaut policy", {}, {"--umlaut-policy", "mixed"}, "--umlaut-policy"},
        {"count 0", {}, {"--count", "0"}, "--count"},
        {"count 1000", {}, {"--count", "1000"}, "--count"},
        {"window 1000", {}, {"--window", "1000"}, "--window"},
        {"min-diff 100", {}, {"--min-diff", "100"}, "--min-diff"},
        {"step 0", {}, {"--label", "number", "--step", "0"}, "--step"},
        {"step 32001", {}, {"--label", "number", "--step", "32001"}, "--step"},
        {"label kind", {}, {"--label", "hour"}, "--label"},
        {"number start 32001", {}, {"--label", "number", "--start", "32001"}, "--start"},
        {"weekday start 8", {}, {"--label", "weekday", "--start", "8"}, "--start"},
        {"date start 2023-02-29", {}, {"--label", "date", "--start", "2023-02-29"}, "--start"},
        {"time start 24:00:00", {}, {"--label", "time", "--start", "24:00:00"}, "--start"},
        {"start without label", {}, {"--start", "3"}, "--start"},
        {"encoding", {}, {"--encoding", "latin1"}, "--encoding"},
        {"unknown option", {}, {"--colour"}, "--colour"},
        {"stray argument", {}, {"abc"}, "abc"},
        {"missing value", {}, {"--count"}, "--count"},
        {"settings without a class",
         "[Einstellungen]\r\nKleinbuchstaben=0\r\nZahlen=0\r\nGrossbuchstaben=0\r\n", {}, noClass},
        {"settings in pattern mode without a pattern", "[Einstellungen]\r\nOption=0\r\n", {}, noPattern},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(settings_);
        if (c.settings) WriteFile(settings_, *c.settings);
        const Outcome r = RunCli(Concat(Base(), c.args));
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(CliTest, UnusableCodeTableOrOutputExitsOne) {
    const std::string valid = TableBytes(KnownEntries());
    struct Case {
        const char* name;
        std::optional<std::string> table;  // nullopt: no file
        mode_t mode;
        std::vector<std::string> extra;
        std::string message;  // start of stderr
    };
    const Case cases[] = {
        {"no table", std::nullopt, 0644, {}, kNoTable},
        {"wrong magic", "VELKORAN10CODX" + valid.substr(14), 0644, {}, kNoTable},
        {"empty table file", std::string(), 0644, {}, kNoTable},
        {"read-only table", valid, 0444, {}, kNoTable},
        {"output in a missing directory", valid, 0644, {"--output", "missing/list.txt"}, "Die Datei"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(table_);
        if (c.table) {
            WriteFile(table_, *c.table);
            ASSERT_EQ(chmod(table_.c_str(), c.mode), 0);
        }
        std::vector<std::string> extra = c.extra;
        if (extra.size() == 2) extra[1] = dir_ + "/" + extra[1];
        const Outcome r = RunCli(Concat(Base(), Concat({"--seed", "1", "--stir", "1,2,3,4"}, extra)));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        if (c.message == kNoTable) {
            EXPECT_NE(r.err.find("--new-code-table"), std::string::npos) << r.err;
        }
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(CliTest, OutputMatchesTheEngine) {
    const Engine e1{1, {5, 7, 9, 11}, kDefaultSet, {}};
    const Engine e2{77, {300, 999, 12, 640}, kDefaultSet, {}};
    const Engine eMax{4294967295u, {1000, 1000, 1000, 1000}, kDefaultSet, {}};
    auto with = [](Engine e, std::string set, UmlautPolicyData policy) {
        e.specialChars = std::move(set);
        e.policy = policy;
        return e;
    };
    const UmlautPolicyData none{};
    const UmlautPolicyData lower{true, false};
    const UmlautPolicyData upper{false, true};
    const UmlautPolicyData both{true, true};
    const std::string mixedSettings =
        "[Einstellungen]\r\nOption=1\r\nKleinbuchstaben=1\r\nZahlen=1\r\nSonderzeichen=1\r\nLeerzeichen=0\r\n"
        "Umlaute=1\r\nGrossbuchstaben=0\r\nMin=4\r\nMax=9\r\nSonderzeichen_Auswahl=#*\r\nImmer_grosse_Umlaute=1\r\n"
        "Muster=zz\r\n";
    std::string longSet;
    for (int i = 0; i < 259; ++i) longSet += static_cast<char>('!' + i % 94);
    const std::string patternSettings = "[Einstellungen]\r\nOption=0\r\nMuster=\\02\\02-$01\r\nMin=3\r\n";

    struct Case {
        const char* name;
        std::optional<std::string> settings;
        std::vector<std::string> args;  // besides settings, table, seed and stir
        Engine engine;
        Source source;  // what the run must build from
        int count, window, minDiff;
        bool rawBytes;  // --encoding cp1252
    };
    const Case cases[] = {
        {"no settings file: the window's defaults", {}, {"--count", "5"}, e1, {true, 35, 6, 16, ""}, 5, 1, 0, false},
        {"classes and lengths", {}, {"--classes", "63", "--min", "8", "--max", "12", "--count", "10"}, e2,
         {true, 63, 8, 12, ""}, 10, 1, 0, false},
        {"classes -1 and the longest length", {}, {"--classes", "-1", "--min", "99", "--max", "99"}, e1,
         {true, 63, 99, 99, ""}, 1, 1, 0, false},
        {"only the six low bits; min above max", {}, {"--classes", "65", "--min", "20", "--max", "3", "--count", "4"},
         e2, {true, 1, 20, 3, ""}, 4, 1, 0, false},
        {"pattern", {}, {"--pattern", "Ab\\01-\\02$32\\00$00x", "--count", "3"}, e1,
         {false, 0, 0, 0, "Ab\\01-\\02$32\\00$00x"}, 3, 1, 0, false},
        {"special chars as UTF-8", {}, {"--classes", "4", "--special-chars", "\xE2\x82\xAC\xC2\xA7x", "--min", "10",
                                        "--max", "10", "--count", "3"},
         with(e2, "\x80\xA7x", none), {true, 4, 10, 10, ""}, 3, 1, 0, false},
        {"special chars as Windows-1252 bytes", {}, {"--classes", "4", "--special-chars", "\xE2\x82\xAC\xC2\xA7x",
                                                     "--min", "10", "--max", "10", "--count", "3", "--encoding",
                                                     "cp1252"},
         with(e2, "\x80\xA7x", none), {true, 4, 10, 10, ""}, 3, 1, 0, true},
        {"259 special chars", {}, {"--classes", "4", "--special-chars", longSet, "--count", "3"},
         with(e1, longSet, none), {true, 4, 6, 16, ""}, 3, 1, 0, false},
        {"umlauts upper only", {}, {"--classes", "17", "--umlaut-policy", "upper", "--min", "12", "--max", "12",
                                    "--count", "3"},
         with(e1, kDefaultSet, upper), {true, 17, 12, 12, ""}, 3, 1, 0, false},
        {"umlauts lower only", {}, {"--classes", "48", "--umlaut-policy", "lower", "--min", "12", "--max", "12",
                                    "--count", "3"},
         with(e2, kDefaultSet, lower), {true, 48, 12, 12, ""}, 3, 1, 0, false},
        {"umlauts both", {}, {"--classes", "49", "--umlaut-policy", "both", "--min", "12", "--max", "12", "--count",
                              "3", "--encoding", "cp1252"},
         with(e1, kDefaultSet, both), {true, 49, 12, 12, ""}, 3, 1, 0, true},
        {"everything from the settings file", mixedSettings, {"--count", "6"}, with(e1, "#*", upper),
         {true, 1 | 2 | 4 | 16, 4, 9, ""}, 6, 1, 0, false},
        {"options override the settings one by one", mixedSettings,
         {"--classes", "53", "--min", "2", "--special-chars", "+", "--umlaut-policy", "lower", "--count", "6"},
         with(e2, "+", lower), {true, 53, 2, 9, ""}, 6, 1, 0, false},
        {"pattern mode from the settings", patternSettings, {"--count", "4"}, e1,
         {false, 0, 0, 0, "\\02\\02-$01"}, 4, 1, 0, false},
        {"--classes chooses options mode", patternSettings, {"--classes", "2"}, e2, {true, 2, 3, 16, ""}, 1, 1, 0,
         false},
        {"--pattern chooses pattern mode", mixedSettings, {"--pattern", "q\\01"}, e1, {false, 0, 0, 0, "q\\01"}, 1,
         1, 0, false},
        {"settings lengths brought into 1..99", "[Einstellungen]\r\nMin=0\r\nMax=500\r\n", {"--count", "3"}, e2,
         {true, 35, 1, 99, ""}, 3, 1, 0, false},
        {"largest seed and stir values", {}, {"--classes", "63", "--count", "3"}, eMax, {true, 63, 6, 16, ""}, 3, 1,
         0, false},
        {"difference rule", {}, {"--classes", "2", "--min", "3", "--max", "3", "--count", "30", "--window", "10",
                                 "--min-diff", "2"},
         e1, {true, 2, 3, 3, ""}, 30, 10, 2, false},
        {"differences capped by the shortest length", {}, {"--classes", "2", "--min", "7", "--max", "3", "--count",
                                                           "10", "--window", "5", "--min-diff", "10"},
         e2, {true, 2, 7, 3, ""}, 10, 5, 3, false},
        {"differences capped by the pattern's escapes", {}, {"--pattern", "\\01x\\01", "--count", "4", "--window",
                                                             "4", "--min-diff", "9"},
         e1, {false, 0, 0, 0, "\\01x\\01"}, 4, 4, 2, false},
        {"window 0 compares nothing", {}, {"--classes", "1", "--min", "1", "--max", "1", "--count", "6", "--window",
                                           "0", "--min-diff", "1"},
         e2, {true, 1, 1, 1, ""}, 6, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(settings_);
        if (c.settings) WriteFile(settings_, *c.settings);
        const std::vector<std::string> args =
            Concat(Concat(Base(), {"--seed", SeedArg(c.engine), "--stir", StirArg(c.engine)}), c.args);
        const Outcome r = RunCli(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;

        std::string expected;
        for (const std::string& line :
             ExpectedList(c.source, c.engine, KnownEntries(), c.count, c.window, c.minDiff)) {
            expected += (c.rawBytes ? line : ToUtf8(line)) + "\n";
        }
        EXPECT_EQ(r.out, expected);
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(CliTest, SameArgumentsGiveSameBytes) {
    const std::vector<std::string> args = Concat(Base(), {"--classes", "63", "--count", "20", "--stir", "5,7,9,11"});
    const Outcome first = RunCli(Concat(args, {"--seed", "1"}));
    const Outcome second = RunCli(Concat(args, {"--seed", "1"}));
    const Outcome otherSeed = RunCli(Concat(args, {"--seed", "2"}));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(second.exitCode, 0) << second.err;
    ASSERT_EQ(otherSeed.exitCode, 0) << otherSeed.err;
    EXPECT_EQ(Lines(first.out, "\n").size(), 20u);
    EXPECT_EQ(first.out, second.out);
    EXPECT_NE(first.out, otherSeed.out);
}

TEST_F(CliTest, WithoutSeedAndStirRunsDiffer) {
    const std::vector<std::string> args = Concat(Base(), {"--classes", "63", "--min", "40", "--max", "40",
                                                          "--count", "3"});
    const Outcome first = RunCli(args);
    const Outcome second = RunCli(args);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(Lines(first.out, "\n").size(), 3u);
    EXPECT_NE(first.out, second.out);
}

TEST_F(CliTest, PrintsLiteralPatternsInTheChosenEncoding) {
    struct Case {
        const char* name;
        std::optional<std::string> settings;
        std::vector<std::string> args;
        std::string expected;
    };
    const Case cases[] = {
        {"pattern from the settings", "[Einstellungen]\r\nOption=0\r\nMuster=abc\r\n", {}, "abc\n"},
        {"literal escapes", {}, {"--pattern", "x\\00y$00z"}, "x\\y$z\n"},
        {"umlauts as UTF-8", {}, {"--pattern", "\xC3\xA4\xC3\x96\xC3\x9F\xE2\x82\xAC"},
         "\xC3\xA4\xC3\x96\xC3\x9F\xE2\x82\xAC\n"},
        {"umlauts as Windows-1252", {}, {"--pattern", "\xC3\xA4\xC3\x96\xC3\x9F\xE2\x82\xAC", "--encoding", "cp1252"},
         "\xE4\xD6\xDF\x80\n"},
        {"1499 umlauts, the longest pattern", {}, {"--pattern", Repeat("\xC3\xA4", 1499)},
         Repeat("\xC3\xA4", 1499) + "\n"},
        {"Windows-1252 settings shown as UTF-8", "[Einstellungen]\r\nOption=0\r\nMuster=\xE4" "b\r\n", {},
         "\xC3\xA4" "b\n"},
        {"Windows-1252 settings kept as bytes", "[Einstellungen]\r\nOption=0\r\nMuster=\xE4" "b\r\n",
         {"--encoding", "cp1252"}, "\xE4" "b\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(settings_);
        if (c.settings) WriteFile(settings_, *c.settings);
        const Outcome r = RunCli(Concat(Base(), Concat({"--seed", "1", "--stir", "1,2,3,4"}, c.args)));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, c.expected);
    }
}

TEST_F(CliTest, LabelsCountFromTheStart) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {{"--label", "number", "--start", "0", "--step", "5", "--count", "3"}, {"0", "5", "10"}},
        {{"--label", "number", "--count", "2"}, {"1", "2"}},
        {{"--label", "weekday", "--start", "7", "--count", "3"}, {"Sonntag   ", "Montag    ", "Dienstag  "}},
        {{"--label", "weekday", "--start", "donnerstag", "--step", "3", "--count", "3"},
         {"Donnerstag", "Sonntag   ", "Mittwoch  "}},
        {{"--label", "date", "--start", "2024-02-28", "--count", "3"}, {"2024-02-28", "2024-02-29", "2024-03-01"}},
        {{"--label", "date", "--start", "1999-12-31", "--step", "32", "--count", "2"}, {"1999-12-31", "2000-02-01"}},
        {{"--label", "time", "--start", "23:30:00", "--count", "2"}, {"23:30:00", "00:30:00"}},
        {{"--label", "time", "--start", "22:15:30", "--step", "5", "--count", "2"}, {"22:15:30", "03:15:30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args[3]);
        const Outcome r =
            RunCli(Concat(Base(), Concat({"--seed", "1", "--stir", "1,2,3,4", "--pattern", "pw"}, c.args)));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::string expected;
        for (const std::string& label : c.labels) expected += label + ": pw\n";
        EXPECT_EQ(r.out, expected);
    }
}

TEST_F(CliTest, OutputFileHoldsWindows1252WithCrLf) {
    const std::string path = dir_ + "/list.txt";
    const std::vector<std::string> args =
        Concat(Base(), {"--seed", "1", "--stir", "1,2,3,4", "--pattern", "\xC3\xA4\\00x", "--count", "2", "--label",
                        "weekday", "--output", path});
    const std::string expected = "Montag    : \xE4\\x\r\nDienstag  : \xE4\\x\r\n";

    const Outcome created = RunCli(args);
    EXPECT_EQ(created.exitCode, 0) << created.err;
    EXPECT_EQ(created.out, "");
    EXPECT_EQ(ReadFile(path), expected);

    WriteFile(path, "old");
    const Outcome refused = RunCli(args);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadFile(path), "old");

    // The file's bytes do not follow --encoding.
    const Outcome forced = RunCli(Concat(args, {"--force", "--encoding", "utf8"}));
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(ReadFile(path), expected);
}

TEST_F(CliTest, NewCodeTableFromPipedBytes) {
    const std::string oldTable = TableBytes(KnownEntries());
    struct Case {
        const char* name;
        std::size_t bytes;
        bool existing;  // a table is there before the run
        int exitCode;
    };
    const Case cases[] = {
        {"100 bytes", 100, false, 0},
        {"more than 100 bytes", 300, false, 0},
        {"100 bytes over an old table", 100, true, 0},
        {"99 bytes", 99, false, 1},
        {"no bytes", 0, false, 1},
        {"99 bytes keep the old table", 99, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_ + "/new.cod";
        std::filesystem::remove(path);
        if (c.existing) WriteFile(path, oldTable);
        const Outcome r = RunCli({"--new-code-table", path, "--seed", "5"}, std::string(c.bytes, 'k'));
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find("Warnung"), std::string::npos) << r.err;

        const std::optional<std::string> file = ReadFile(path);
        if (c.exitCode != 0) {
            EXPECT_EQ(file, c.existing ? std::optional<std::string>(oldTable) : std::nullopt);
            continue;
        }
        ASSERT_TRUE(file.has_value());
        const std::optional<Entries> entries = ParseTable(*file);
        ASSERT_TRUE(entries.has_value()) << file->size() << " bytes";
        for (std::int32_t entry : *entries) {
            EXPECT_GE(entry, 0);
            EXPECT_LE(entry, 200);
        }
        // The new table is loadable and used as written.
        const Engine engine{3, {10, 20, 30, 40}, kDefaultSet, {}};
        const Outcome used = RunCli({"--settings", settings_, "--code-table", path, "--seed", "3", "--stir",
                                      "10,20,30,40", "--classes", "63", "--count", "3"});
        ASSERT_EQ(used.exitCode, 0) << used.err;
        std::string expected;
        for (const std::string& line : ExpectedList({true, 63, 6, 16, ""}, engine, *entries, 3, 1, 0)) {
            expected += ToUtf8(line) + "\n";
        }
        EXPECT_EQ(used.out, expected);
    }
}

TEST_F(CliTest, CancellingShowsThePasswordsSoFar) {
    struct Case {
        const char* name;
        int signal;
        bool toFile;
        bool blocked;  // stdout full when the signal comes
        Millis after;
    };
    const Case cases[] = {
        {"SIGINT", SIGINT, false, false, Millis(500)},
        {"SIGTERM", SIGTERM, false, false, Millis(200)},
        {"SIGINT, list to a file", SIGINT, true, false, Millis(200)},
        {"SIGINT while stdout is full", SIGINT, false, true, Millis(200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_ + "/cancelled.txt";
        std::filesystem::remove(path);
        // Unblocked: each password must differ in both places from all before
        // it, so at most 26 can ever be found and the run waits to be
        // cancelled. Blocked: long lines fill the pipe long before 999.
        std::vector<std::string> args = Concat(Base(), {"--seed", "1", "--stir", "5,7,9,11"});
        args = Concat(args, c.blocked ? std::vector<std::string>{"--classes", "1", "--min", "99", "--max", "99",
                                                                 "--count", "999"}
                                      : std::vector<std::string>{"--pattern", "\\01\\01", "--count", "50",
                                                                 "--window", "50", "--min-diff", "2"});
        if (c.toFile) args = Concat(args, {"--output", path});
        const Outcome r = RunCli(args, "", c.signal, c.after, c.blocked);
        EXPECT_EQ(r.exitCode, 130) << r.err;

        const std::size_t at = r.err.find(kCancelStart);
        ASSERT_NE(at, std::string::npos) << r.err;
        const std::size_t numberAt = at + kCancelStart.size();
        const std::size_t numberEnd = r.err.find_first_not_of("0123456789", numberAt);
        ASSERT_NE(numberEnd, numberAt) << r.err;
        ASSERT_EQ(r.err.compare(numberEnd, kCancelEnd.size(), kCancelEnd), 0) << r.err;
        const int accepted = std::stoi(r.err.substr(numberAt, numberEnd - numberAt));

        const std::vector<std::string> lines =
            c.toFile ? Lines(ReadFile(path).value_or(""), "\r\n") : Lines(r.out, "\n");
        if (c.toFile) {
            EXPECT_EQ(r.out, "");
        }
        EXPECT_EQ(static_cast<int>(lines.size()), accepted);
        EXPECT_GE(accepted, 1);
        EXPECT_LE(accepted, c.blocked ? 998 : 26);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            ASSERT_EQ(lines[i].size(), c.blocked ? 99u : 2u) << lines[i];
            for (std::size_t k = 0; k < i && !c.blocked; ++k) {
                EXPECT_EQ(Differences(lines[i], lines[k]), 2) << i << " " << k;
            }
        }
    }
}

TEST_F(CliTest, HelpIsGermanAndNamesEveryOption) {
    const Outcome r = RunCli({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("Aufruf: velkoran-cli", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("Rückgabewerte"), std::string::npos);
    for (const char* option : {"--classes", "--min", "--max", "--pattern", "--seed", "--stir", "--code-table",
                               "--special-chars", "--umlaut-policy", "--settings", "--new-code-table", "--count",
                               "--window", "--min-diff", "--label", "--start", "--step", "--encoding", "--output",
                               "--force", "--help"}) {
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    }
}

}  // namespace
