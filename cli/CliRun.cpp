#include "cli/CliRun.h"

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <langinfo.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "app/ProgramSettings.h"
#include "base/SettingsFile.h"
#include "base/Cp1252.h"
#include "base/Entropy.h"
#include "base/FileIO.h"
#include "base/Paths.h"
#include "cli/CliOptions.h"
#include "engine/Builder.h"
#include "engine/CodeTable.h"
#include "engine/Common.h"
#include "engine/RandomSource.h"
#include "engine/Strength.h"
#include "lists/ListGenerator.h"
#include "patterns/TemplatesStore.h"
#include "VelkoranVersion.h"

namespace {

using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) { g_interrupted = 1; }

// Without SA_RESTART a blocking read or sleep returns, so Ctrl+C is noticed.
void InstallInterruptHandlers() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void PrintError(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

std::uint32_t EntropySeed() {
    std::uint32_t seed = 0;
    if (!ReadSystemEntropy(seed)) {
        // Only a kernel without getrandom gets here; the clock is a poor second.
        seed = static_cast<std::uint32_t>(Clock::now().time_since_epoch().count());
        PrintError(RandomSource::kClockSeedWarning);
    }
    return seed;
}

// The window's two timers, replayed from elapsed time: Tick1 every 100 ms and
// Tick2 every 250 ms since start, caught up in the order they fell due.
class StirClock {
public:
    StirClock() : start_(Clock::now()) {}

    void CatchUp() {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
        const long long due1 = elapsed / StirState::kTick1PeriodMs;
        const long long due2 = elapsed / StirState::kTick2PeriodMs;
        while (done1_ < due1 || done2_ < due2) {
            const bool first = done1_ < due1 && (done2_ >= due2 || (done1_ + 1) * StirState::kTick1PeriodMs <=
                                                                         (done2_ + 1) * StirState::kTick2PeriodMs);
            if (first) {
                StirState::Tick1();
                ++done1_;
            } else {
                StirState::Tick2();
                ++done2_;
            }
        }
    }

    // Nothing is built before the slower timer has ticked once.
    void WaitForFirstTick2() {
        const auto due = start_ + std::chrono::milliseconds(StirState::kTick2PeriodMs);
        while (!g_interrupted && Clock::now() < due) {
            std::this_thread::sleep_until(std::min(due, Clock::now() + std::chrono::milliseconds(20)));
        }
        CatchUp();
    }

private:
    Clock::time_point start_;
    long long done1_ = 0;
    long long done2_ = 0;
};

std::int64_t LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return static_cast<std::int64_t>(now) + local.tm_gmtoff;
}

// ISO 8601 years have four digits; %Y alone would show the year 1 as "1".
constexpr const char* kIsoDate = "%04Y-%m-%d";

// Labels in the regional formats of LC_TIME, as the window uses the user's
// regional settings; the C locale has none worth the name, so ISO 8601 then.
LabelFormatters RegionalFormatters() {
    const char* locale = std::setlocale(LC_TIME, "");
    const bool iso = locale == nullptr || std::strcmp(locale, "C") == 0 || std::strncmp(locale, "C.", 2) == 0 ||
                     std::strcmp(locale, "POSIX") == 0;
    const std::string dateFormat = iso ? kIsoDate : nl_langinfo(D_FMT);
    const std::string timeFormat = iso ? "%H:%M:%S" : nl_langinfo(T_FMT);
    // strftime writes in the character set of the LC_TIME locale, but
    // nl_langinfo(CODESET) reports LC_CTYPE, which stays "C": borrow it briefly.
    bool utf8 = false;
    if (locale != nullptr) {
        const std::string timeLocale = locale;
        const std::string ctype = std::setlocale(LC_CTYPE, nullptr);
        if (std::setlocale(LC_CTYPE, timeLocale.c_str()) != nullptr) {
            utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
            std::setlocale(LC_CTYPE, ctype.c_str());
        }
    }

    auto render = [utf8](const std::string& format, const std::tm& tm, const char* fallback) {
        char buffer[128];
        std::size_t n = std::strftime(buffer, sizeof buffer, format.c_str(), &tm);
        std::string text(buffer, n);
        std::string converted;
        if (n == 0 || (utf8 && !cp1252::FromUtf8(text, converted))) {
            n = std::strftime(buffer, sizeof buffer, fallback, &tm);
            return std::string(buffer, n);
        }
        return utf8 ? converted : text;
    };

    LabelFormatters formatters;
    formatters.date = [render, dateFormat](std::int64_t day) {
        std::int64_t year = 0;
        int month = 0, dayOfMonth = 0;
        CivilFromDays(day, year, month, dayOfMonth);
        std::tm tm {};
        tm.tm_year = static_cast<int>(year - 1900);
        tm.tm_mon = month - 1;
        tm.tm_mday = dayOfMonth;
        tm.tm_wday = static_cast<int>(((day % 7) + 11) % 7);  // 1970-01-01 was a Thursday
        tm.tm_yday = static_cast<int>(day - DaysFromCivil(year, 1, 1));
        return render(dateFormat, tm, kIsoDate);
    };
    formatters.timeOfDay = [render, timeFormat](std::int64_t second) {
        std::tm tm {};
        tm.tm_hour = static_cast<int>(second / 3600);
        tm.tm_min = static_cast<int>(second / 60 % 60);
        tm.tm_sec = static_cast<int>(second % 60);
        tm.tm_mday = 1;
        tm.tm_year = 70;
        return render(timeFormat, tm, "%H:%M:%S");
    };
    return formatters;
}

// The window's message names its button; here the option does that job.
std::string NoCodeTableMessage() {
    return std::string(kNoCodeTableMessage) +
           "\nEine neue Codetabelle erzeugen Sie hier mit: velkoran-cli --new-code-table [DATEI]";
}

// Terminal input without line buffering or echo, restored on every way out.
class RawTerminal {
public:
    RawTerminal() {
        if (tcgetattr(STDIN_FILENO, &saved_) != 0) return;
        termios raw = saved_;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) == 0;
    }
    ~RawTerminal() {
        if (active_) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    }
    RawTerminal(const RawTerminal&) = delete;
    RawTerminal& operator=(const RawTerminal&) = delete;

private:
    termios saved_ {};
    bool active_ = false;
};

int RunNewCodeTable(const CliOptions& options) {
    const std::string path = options.newCodeTableFile.value_or(CodeTableFile);
    const bool terminal = isatty(STDIN_FILENO) != 0;
    const bool showProgress = isatty(STDERR_FILENO) != 0;
    if (terminal) {
        PrintError("Bitte tippen Sie einen beliebigen Text ein. Das Programm wird aus den Pausen zwischen den "
                   "Tastendrücken die Zufallszahlen ermitteln (100 Tastendrücke).");
    } else {
        PrintError("Warnung: Die Eingabe kommt nicht von einem Terminal. Jedes Byte zählt als Tastendruck, "
                   "doch eingelesene Daten tragen kaum Zufall aus dem Zeitpunkt der Tastendrücke bei.");
    }

    CodeTableEntries entries = {};
    int keyCount = 0;
    {
        std::optional<RawTerminal> raw;
        if (terminal) raw.emplace();
        char buffer[64];
        while (keyCount < kCodeTableSize && !g_interrupted) {
            // On a terminal one read is one key press, whatever bytes it sends.
            const ssize_t n = read(STDIN_FILENO, buffer, terminal ? sizeof buffer : 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            timespec now {};
            clock_gettime(CLOCK_REALTIME, &now);
            entries[keyCount++] = MakeCodeTableEntry(now.tv_sec, static_cast<int>(now.tv_nsec / 1000000));
            if (showProgress) std::fprintf(stderr, "\rTastendrücke: %3d von %d", keyCount, kCodeTableSize);
        }
    }
    if (showProgress) std::fprintf(stderr, "\n");
    if (g_interrupted) {
        PrintError("Abgebrochen: Es wurde keine Codetabelle geschrieben.");
        return kExitCancelled;
    }
    if (keyCount < kCodeTableSize) {
        PrintError("Die Eingabe endete nach " + std::to_string(keyCount) +
                   " von " + std::to_string(kCodeTableSize) +
                   " Tastendrücken; es wurde keine Codetabelle geschrieben.");
        return kExitFileError;
    }
    const CodeTableSaveResult saved = SaveCodeTable(path, entries);
    if (!saved.ok) {
        PrintError(saved.caption + ": " + saved.text + " (" + path + ": " + fileio::DescribeError(saved.error) + ")");
        return kExitFileError;
    }
    PrintError(kCodeTableCreatedMessage);
    return kExitDone;
}

class ListOutput {
public:
    explicit ListOutput(const CliOptions& options) : options_(options) {}

    void Append(const std::string& line) {
        if (options_.output) {
            collected_ += line;
            return;
        }
        // The run's lines end with CR LF; a terminal line ends with LF.
        std::string text = line.substr(0, line.size() - 2);
        if (options_.encoding == OutputEncoding::Utf8) text = cp1252::ToUtf8(text);
        text += '\n';
        // Straight to the descriptor: stdio drops a line whose blocked write
        // Ctrl+C interrupts, and the lines so far must all be shown.
        std::size_t done = 0;
        while (done < text.size() && !stdoutFailed_) {
            const ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
            } else if (n == 0 || errno != EINTR) {
                stdoutFailed_ = true;
            }
        }
    }

    // Writes the collected list to --output; false after reporting a failure.
    bool Finish() {
        if (!options_.output) {
            if (stdoutFailed_) PrintError("Die Passwörter konnten nicht auf die Standardausgabe geschrieben werden.");
            return !stdoutFailed_;
        }
        // A list is never overwritten in place: a kill in the middle would
        // leave half of it over the old one. The user saves it elsewhere.
        const int error =
            fileio::WriteAtomically(*options_.output, collected_, !options_.force, fileio::InPlace::Refused,
                                    fileio::NewFile::Private);
        if (error == EEXIST) {
            PrintError(ExistsMessage());
            return false;
        }
        if (error != 0) {
            PrintError(FailureMessage(error));
            return false;
        }
        return true;
    }

    std::string ExistsMessage() const {
        return "Die Datei „" + cp1252::Quotable(*options_.output) +
               "“ existiert bereits; mit --force wird sie überschrieben.";
    }

    std::string FailureMessage(int error) const {
        std::string message = "Die Datei „" + cp1252::Quotable(*options_.output) +
                              "“ konnte nicht geschrieben werden: " + fileio::DescribeError(error);
        if (error != EACCES && error != EPERM) return message;
        const std::string directory = fileio::TargetDirectory(*options_.output);
        if (IsWritableDirectory(directory)) return message;
        message += ". Das Verzeichnis „" + cp1252::Quotable(directory) +
                   "“ erlaubt keine neuen Dateien; speichern Sie die Liste an einem beschreibbaren Ort";
        const char* home = std::getenv("HOME");
        if (home != nullptr && home[0] == '/' && directory != home && IsWritableDirectory(home)) {
            message += std::string(", etwa in „") + cp1252::Quotable(home) + "“";
        }
        return message + ".";
    }

private:
    const CliOptions& options_;
    std::string collected_;
    bool stdoutFailed_ = false;
};

std::string ForTerminal(const std::string& text, OutputEncoding encoding) {
    return encoding == OutputEncoding::Utf8 ? cp1252::ToUtf8(text) : text;
}

// A stored name or pattern for the terminal: control characters (an escape
// sequence, a tab that would split "name, tab, pattern") are shown as "\xNN",
// as the messages show arguments.
std::string StoredTextForTerminal(const std::string& text, OutputEncoding encoding) {
    std::string quoted;
    for (const char c : text) {
        const char32_t codepoint = cp1252::ToCodepoint(static_cast<unsigned char>(c));
        if (codepoint < 0x20 || (codepoint >= 0x7F && codepoint <= 0x9F)) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(c);
            quoted += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
        } else {
            quoted += c;
        }
    }
    return ForTerminal(quoted, encoding);
}

std::vector<const PatternTemplate*> ShownTemplates(const std::vector<PatternTemplate>& templates) {
    std::vector<const PatternTemplate*> shown;
    for (const PatternTemplate& t : templates) {
        if (IsShown(t)) shown.push_back(&t);
    }
    return shown;
}

std::string UnknownTemplateMessage(const std::string& name, const std::vector<PatternTemplate>& templates) {
    std::string message =
        "Es gibt keine Vorlage mit dem Namen „" + StoredTextForTerminal(name, OutputEncoding::Utf8) + "“.";
    const std::vector<const PatternTemplate*> shown = ShownTemplates(templates);
    if (shown.empty()) return message + " Es sind keine Vorlagen gespeichert.";
    message += " Gespeichert sind:";
    for (const PatternTemplate* t : shown) message += "\n  " + StoredTextForTerminal(t->name, OutputEncoding::Utf8);
    return message;
}

// The settings file, read once for everything the run needs from it; false
// after telling the user when it exists but cannot be read. Such a file is
// never rewritten.
bool LoadSettings(const CliOptions& options, settings::Document& file) {
    const std::string path = options.settingsFile.value_or(SettingsFile);
    file = settings::Document::Load(path);
    if (file.LoadError() == 0) return true;
    const std::string limit =
        file.LoadError() == EFBIG ? " (höchstens " + std::to_string(settings::kFileSizeLimit >> 20) + " MiB)" : "";
    PrintError("Die Einstellungsdatei „" + cp1252::Quotable(path) + "“ kann nicht gelesen werden: " +
               fileio::DescribeError(file.LoadError()) + limit + ".");
    return false;
}

// One line a template: its name, a tab, its pattern.
int ListTemplates(const CliOptions& options) {
    settings::Document file;
    if (!LoadSettings(options, file)) return kExitFileError;
    const std::vector<PatternTemplate> templates = ReadTemplates(file);
    const std::vector<const PatternTemplate*> shown = ShownTemplates(templates);
    if (shown.empty()) {
        PrintError("Es sind keine Vorlagen gespeichert.");
        return kExitDone;
    }
    std::string out;
    for (const PatternTemplate* t : shown) {
        out += StoredTextForTerminal(t->name, options.encoding) + "\t" +
               StoredTextForTerminal(t->pattern, options.encoding) + "\n";
    }
    std::fputs(out.c_str(), stdout);
    return std::fflush(stdout) == 0 ? kExitDone : kExitFileError;
}

// The request a run builds from: the settings' make-up, then whatever the
// command line names instead. kExitDone, or the exit status after telling
// the user why not.
int ResolveRequest(const CliOptions& options, const settings::Document& file, const MainWindowSettings& stored,
                   PasswordRequest& request) {
    request = RequestOf(stored);
    if (options.classes) {
        request.optionsMode = true;
        request.flags = *options.classes;
    }
    if (options.pattern) {
        request.optionsMode = false;
        request.pattern = *options.pattern;
    }
    if (options.templateName) {
        const std::vector<PatternTemplate> templates = ReadTemplates(file);
        const PatternTemplate* chosen = FindTemplate(templates, *options.templateName);
        if (chosen == nullptr) {
            PrintError(UnknownTemplateMessage(*options.templateName, templates));
            return kExitBadArguments;
        }
        request.optionsMode = false;
        request.pattern = chosen->pattern;
    }
    request.minimum = options.minimum.value_or(ClampLength(request.minimum));
    request.maximum = options.maximum.value_or(ClampLength(request.maximum));
    if (const char* refusal = RefusalOf(request)) {
        PrintError(refusal);
        return kExitBadArguments;
    }
    return kExitDone;
}

// The special characters, umlaut policy and code table that every pick reads.
int InstallPickSettings(const CliOptions& options, const MainWindowSettings& stored) {
    SpecialCharSet = options.specialChars.value_or(stored.specialCharSet);
    UmlautPolicy = options.umlautPolicy.value_or(stored.umlautPolicy);
    if (LoadCodeTable(options.codeTable.value_or(CodeTableFile)) != 0) {
        PrintError(NoCodeTableMessage());
        return kExitFileError;
    }
    return kExitDone;
}

// What a run and an estimate start from: the settings file, read once, the
// main window's settings in it, and the request the options make of them.
struct RunInputs {
    settings::Document file;
    MainWindowSettings stored;
    PasswordRequest request;
};

// kExitDone, or the exit status after telling the user why not.
int LoadRunInputs(const CliOptions& options, RunInputs& inputs) {
    if (!LoadSettings(options, inputs.file)) return kExitFileError;
    inputs.stored = ReadMainWindowSettings(inputs.file);
    return ResolveRequest(options, inputs.file, inputs.stored, inputs.request);
}

// The estimate for the request a run would build, refused where a run is.
int RunStrength(const CliOptions& options) {
    RunInputs inputs;
    if (const int status = LoadRunInputs(options, inputs); status != kExitDone) return status;
    const MainWindowSettings& stored = inputs.stored;
    const PasswordRequest& request = inputs.request;
    if (const int status = InstallPickSettings(options, stored); status != kExitDone) return status;

    const StrengthEstimate estimate = EstimateStrength(request);
    std::string text =
        *options.strength == StrengthOutput::Json ? StrengthJson(estimate) : DescribeStrength(estimate);
    std::string converted;
    // Every character of the text is one of Windows-1252.
    if (options.encoding == OutputEncoding::Cp1252 && cp1252::FromUtf8(text, converted)) text = converted;
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? kExitDone : kExitFileError;
}

int RunList(const CliOptions& options) {
    RunInputs inputs;
    if (const int status = LoadRunInputs(options, inputs); status != kExitDone) return status;
    const MainWindowSettings& stored = inputs.stored;
    const PasswordRequest& request = inputs.request;

    ListLabel label;
    std::string error;
    if (!ResolveLabelStart(options, LocalNow(), label, error)) {
        PrintError(error);
        return kExitBadArguments;
    }
    // The count is known here, so a list that would run past the calendar is
    // refused before it starts rather than cut short.
    if (label.kind == ListLabelKind::Date &&
        label.start + std::int64_t{options.count - 1} * label.step > kLastLabelDay) {
        PrintError("Mit --start und --step läge das Datum der letzten Zeile nach dem " +
                   GermanDateText(kLastLabelDay) + ", dem letzten Tag des Kalenders.");
        return kExitBadArguments;
    }
    if (options.output) {
        // A target the write would refuse anyway is refused before the run,
        // and before the question that --force answers.
        ListOutput probe(options);
        if (const int refusal = fileio::CheckWriteTarget(*options.output)) {
            PrintError(probe.FailureMessage(refusal));
            return kExitFileError;
        }
        if (!options.force && fileio::Exists(*options.output)) {
            PrintError(probe.ExistsMessage());
            return kExitFileError;
        }
    }

    if (const int status = InstallPickSettings(options, stored); status != kExitDone) return status;

    ListRunParams params;
    params.request = request;
    params.count = options.count;
    params.window = CapWindow(options.count, options.window);
    params.minDifferences = CapMinimumDifferences(request, options.minDifferences);
    params.label = label;

    ListOutput output(options);
    StirClock stirClock;
    if (options.stir) {
        StirState::counter1 = (*options.stir)[0];
        StirState::value1 = (*options.stir)[1];
        StirState::counter2 = (*options.stir)[2];
        StirState::value2 = (*options.stir)[3];
    } else {
        stirClock.WaitForFirstTick2();
    }

    ListRunHooks hooks;
    hooks.appendLine = [&output](const std::string& line) { output.Append(line); };
    hooks.processEvents = [&] {
        if (!options.stir) stirClock.CatchUp();
    };
    hooks.cancelRequested = [] { return g_interrupted != 0; };
    hooks.formatters = RegionalFormatters();

    const ListRunResult result = RunPasswordList(params, hooks);
    const bool written = output.Finish();
    if (result.outcome == ListRunOutcome::Cancelled) {
        PrintError(CancelledListMessage(result.accepted));
        return kExitCancelled;
    }
    if (result.outcome == ListRunOutcome::LabelOutOfRange) {
        PrintError(LabelOutOfRangeMessage(result.accepted));
        return kExitBadArguments;
    }
    return written ? kExitDone : kExitFileError;
}

}  // namespace

int RunCli(const std::vector<std::string>& args) {
    const CliParseResult parsed = ParseCliOptions(args);
    if (!parsed.ok) {
        PrintError(parsed.error);
        PrintError("Hilfe: velkoran-cli --help");
        return kExitBadArguments;
    }
    const CliOptions& options = parsed.options;
    if (options.help) {
        std::fputs(CliHelpText().c_str(), stdout);
        return kExitDone;
    }
    if (options.version) {
        std::fputs("velkoran-cli " VELKORAN_VERSION "\n", stdout);
        return kExitDone;
    }

    SetProgramDirectory(FindProgramDirectory());
    // Before seeding: the estimate samples with a fixed generator of its own.
    if (options.strength) return RunStrength(options);
    InstallInterruptHandlers();
    if (options.listTemplates) return ListTemplates(options);
    if (options.newCodeTable) return RunNewCodeTable(options);
    // Only a list draws from the generator, and a given seed needs no entropy
    // (nor a warning about it).
    RandomSource::Seed(options.seed ? *options.seed : EntropySeed());
    return RunList(options);
}
