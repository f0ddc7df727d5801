#include "plugins/PluginHost.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/Cp1252.h"
#include "base/Paths.h"
#include "plugins/LibraryCheck.h"
#include "plugins/WildcardMatch.h"

PluginTableData PluginTable;
bool PluginsDisabled = false;

namespace {

std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// A file path (UTF-8 here) as a plug-in receives it: its Windows-1252 text,
// or empty when the code page cannot write it exactly (a character it lacks,
// bytes that are no UTF-8). Never the raw bytes: a plug-in could not tell
// them from Windows-1252 and would open another file than the one meant.
std::string PluginPathText(const std::string& path) {
#ifdef _WIN32
    return path;  // the ANSI code page already
#else
    std::string text;
    if (!cp1252::FromUtf8(path, text) || cp1252::ToUtf8(text) != path) return {};
    return text;
#endif
}

// A menu text on one line: the hint shows where one line fits. A line break
// (CR, LF or CR LF) becomes one blank.
std::string OneLine(const std::string& text) {
    std::string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            line += ' ';
        } else {
            line += text[i];
        }
    }
    return line;
}

// The text in a buffer, at most `limit` characters whether or not the
// plug-in ended it.
std::string TextIn(const char* buffer, std::size_t limit) {
    const void* end = std::memchr(buffer, '\0', limit);
    return std::string(buffer, end ? static_cast<std::size_t>(static_cast<const char*>(end) - buffer) : limit);
}

std::vector<SkippedPlugin> Skipped;

// Calls into plug-ins in progress, and the libraries UnloadPlugins handed
// over meanwhile, in table order.
int callsInProgress = 0;
std::vector<dynlib::Handle> releaseLater;

void ReleaseLibraries() {
    // Taken out first: a library's own clean-up could reach the host again.
    const std::vector<dynlib::Handle> libraries = std::move(releaseLater);
    releaseLater.clear();
    for (const dynlib::Handle library : libraries) dynlib::Close(library);
}

// VELKORAN_PLUGIN_DEBUG=1: what the host skips or catches is told on
// standard error, for a plug-in's author.
bool Debugging() {
    const char* value = std::getenv("VELKORAN_PLUGIN_DEBUG");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

void Skip(const std::string& path, std::string reason) {
    if (Debugging()) std::fprintf(stderr, "Velkoran: PlugIn übersprungen: %s: %s\n", path.c_str(), reason.c_str());
    Skipped.push_back({path, std::move(reason)});
}

const char* ExposureReason(Exposure exposure, bool folder) {
    switch (exposure) {
        case Exposure::WritableByOthers:
            return folder ? "Der Programmordner darf von anderen Benutzern geändert werden"
                          : "Die Datei darf von anderen Benutzern geändert werden";
        case Exposure::OwnedByOther:
            return folder ? "Der Programmordner gehört einem anderen Benutzer"
                          : "Die Datei gehört einem anderen Benutzer";
        case Exposure::None:
            break;
    }
    return "";
}

std::string ErrorText(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

// Why the program's folder, open as `folder`, gives no plug-in; empty when
// it may give them.
std::string FolderRefusal(int folder) {
    if (folder < 0) return ErrorText("Der Programmordner ließ sich nicht öffnen", errno);
    struct stat status {};
    if (fstat(folder, &status) != 0) return ErrorText("Der Programmordner ließ sich nicht öffnen", errno);
    return ExposureReason(ExposureOf(status, geteuid()), true);
}

// Why the file `name` in the program's folder must not be loaded; empty
// when it may. Checked on one descriptor, so that the status and the bytes
// are those of one file. The loader then opens it again by its path (a
// library loaded through /proc/self/fd would go by that name for dladdr and
// for the plug-in list): in a folder only the user or root may change, as
// checked before, nobody else can put another file under that name in
// between. Only a folder above the program's that others may change leaves
// that gap, and those are not checked.
std::string FileRefusal(int folder, const std::string& name) {
    // Not through a link: the checks on the folder would not cover the
    // folder of the file it leads to.
    const int fd = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno == ELOOP ? "Die Datei ist eine symbolische Verknüpfung"
                              : ErrorText("Die Datei ließ sich nicht öffnen", errno);
    }
    std::string refusal;
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        refusal = ErrorText("Die Datei ließ sich nicht öffnen", errno);
    } else {
        refusal = ExposureReason(ExposureOf(status, geteuid()), false);
        if (refusal.empty() && !IsCompleteLibrary(fd)) {
            refusal = "Die Datei ist keine vollständige Bibliothek für dieses System";
        }
    }
    close(fd);
    return refusal;
}

}  // namespace

std::vector<std::string> FindPluginFiles(const std::string& directory) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        // A directory, a pipe or a device of that name is no library, and
        // opening a pipe would wait for ever.
        if (WildcardMatch(kPluginFilePattern, name) && it->is_regular_file(typeError)) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string upperA = Upper(a);
        const std::string upperB = Upper(b);
        return upperA != upperB ? upperA < upperB : a < b;
    });
    std::string prefix = directory;
    if (!prefix.empty() && prefix.back() != '/' && prefix.back() != '\\') prefix += '/';
    for (std::string& name : names) name.insert(0, prefix);
    return names;
}

void LoadPlugins() {
    Skipped.clear();
    if (PluginsDisabled) return;
    PluginTable = PluginTableData{};
    // A relative directory would be resolved against the current one, where
    // anyone may have left a library.
    if (ProgramDirectory.empty() || !std::filesystem::path(ProgramDirectory).is_absolute()) return;
    const std::vector<std::string> files = FindPluginFiles(ProgramDirectory);
    if (files.empty()) return;
    const int folder = open(ProgramDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::string folderRefusal = FolderRefusal(folder);
    for (const std::string& path : files) {
        if (static_cast<std::size_t>(PluginTable.count) == kPluginCapacity) break;
        std::string refusal = folderRefusal.empty() ? FileRefusal(folder, path.substr(path.find_last_of('/') + 1))
                                                    : folderRefusal;
        if (!refusal.empty()) {
            Skip(path, std::move(refusal));
        } else if (dynlib::Handle library = dynlib::Open(path)) {
            PluginTable.handles[PluginTable.count++] = library;
        } else {
            Skip(path, "Die Bibliothek ließ sich nicht laden: " + dynlib::LastError());
        }
    }
    if (folder >= 0) close(folder);
}

const std::vector<SkippedPlugin>& SkippedPlugins() { return Skipped; }

bool PluginExports(dynlib::Handle library, const char* entry) { return dynlib::Symbol(library, entry) != nullptr; }

bool PluginsCanClose(void* mainWindow, std::int32_t zero, const char* settingsPath) {
    if (PluginsDisabled) return true;
    for (int i = 0; i < PluginTable.count; ++i) {
        std::uint8_t answer = 1;
        if (CallPluginEntry(PluginTable.handles[i], entry::kDoCanClose, PluginResult<std::uint8_t>{&answer}, mainWindow,
                            zero, settingsPath) &&
            answer == 0) {
            return false;
        }
    }
    return true;
}

void UnloadPlugins() {
    if (PluginsDisabled) return;
    for (int i = 0; i < PluginTable.count; ++i) releaseLater.push_back(PluginTable.handles[i]);
    PluginTable = PluginTableData{};
    if (callsInProgress == 0) ReleaseLibraries();
}

bool PluginMenuTexts(dynlib::Handle library, std::string& caption, std::string& hint) {
    if (!PluginExports(library, entry::kGetDLLMenu)) return false;
    char captionBuffer[2 * kPluginMenuBufferSize] = {};
    char hintBuffer[2 * kPluginMenuBufferSize] = {};
    CallPluginEntry(library, entry::kGetDLLMenu, static_cast<char*>(captionBuffer), static_cast<char*>(hintBuffer));
    caption = OneLine(TextIn(captionBuffer, kPluginMenuBufferSize - 1));
    hint = OneLine(TextIn(hintBuffer, kPluginMenuBufferSize - 1));
    return true;
}

std::string PluginText(dynlib::Handle library, PluginEntry<VelkoranDoIdentNameFn> entry) {
    char buffer[2 * kPluginTextBufferSize] = {'?'};
    CallPluginEntry(library, entry, static_cast<char*>(buffer));
    return TextIn(buffer, kPluginTextBufferSize - 1);
}

std::string PluginFilePath(dynlib::Handle library) {
    const std::string path = dynlib::PathOf(library);
    if (path.empty()) return "?";
    return PluginPathText(path).substr(0, kPluginTextBufferSize - 2);
}

namespace plugin_detail {

CallInProgress::CallInProgress() { ++callsInProgress; }

CallInProgress::~CallInProgress() {
    if (--callsInProgress == 0 && !releaseLater.empty()) ReleaseLibraries();
}

void ReportException(dynlib::Handle library, const char* entry, const char* what) {
    if (!Debugging()) return;
    const std::string path = dynlib::PathOf(library);
    if (what != nullptr) {
        std::fprintf(stderr, "Velkoran: PlugIn %s: %s endete mit einer Ausnahme: %s\n", path.c_str(), entry, what);
    } else {
        std::fprintf(stderr, "Velkoran: PlugIn %s: %s endete mit einer Ausnahme\n", path.c_str(), entry);
    }
}

}  // namespace plugin_detail

const char* PluginSettingsPath() {
    static std::string source;
    static std::string converted;
    static bool formed = false;
    if (!formed || source != SettingsFile) {
        source = SettingsFile;
        converted = PluginPathText(SettingsFile);
        formed = true;
    }
    return converted.c_str();
}

bool PluginCallInProgress() { return callsInProgress > 0; }
