#include "plugins/PluginHost.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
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

// A file system text (UTF-8 here) as the program's Windows-1252 text; the
// bytes as they are when the code page cannot hold it.
std::string ProgramTextOfPath(const std::string& path) {
#ifdef _WIN32
    return path;  // the ANSI code page already
#else
    std::string text;
    return cp1252::FromUtf8(path, text) ? text : path;
#endif
}

// The text in a buffer, at most `limit` characters whether or not the
// plug-in ended it.
std::string TextIn(const char* buffer, std::size_t limit) {
    const void* end = std::memchr(buffer, '\0', limit);
    return std::string(buffer, end ? static_cast<std::size_t>(static_cast<const char*>(end) - buffer) : limit);
}

// Whether the file is a whole library the loader can map without falling
// over a missing page.
bool IsLoadable(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    const bool complete = IsCompleteLibrary(fd);
    close(fd);
    return complete;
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
    if (PluginsDisabled) return;
    PluginTable = PluginTableData{};
    // A relative directory would be resolved against the current one, where
    // anyone may have left a library.
    if (ProgramDirectory.empty() || !std::filesystem::path(ProgramDirectory).is_absolute()) return;
    for (const std::string& path : FindPluginFiles(ProgramDirectory)) {
        if (static_cast<std::size_t>(PluginTable.count) == kPluginCapacity) break;
        if (!IsLoadable(path)) continue;
        if (dynlib::Handle library = dynlib::Open(path)) PluginTable.handles[PluginTable.count++] = library;
    }
}

bool PluginExports(dynlib::Handle library, const char* entry) { return dynlib::Symbol(library, entry) != nullptr; }

bool PluginsCanClose(void* mainWindow, std::int32_t zero, const char* settingsPath) {
    if (PluginsDisabled) return true;
    for (int i = 0; i < PluginTable.count; ++i) {
        std::uint8_t answer = 1;
        if (CallPluginEntry(PluginTable.handles[i], "_DoCanClose", PluginResult<std::uint8_t>{&answer}, mainWindow,
                            zero, settingsPath) &&
            answer == 0) {
            return false;
        }
    }
    return true;
}

void UnloadPlugins() {
    if (PluginsDisabled) return;
    for (int i = 0; i < PluginTable.count; ++i) dynlib::Close(PluginTable.handles[i]);
    PluginTable = PluginTableData{};
}

bool PluginMenuTexts(dynlib::Handle library, std::string& caption, std::string& hint) {
    if (!PluginExports(library, "_GetDLLMenu")) return false;
    char captionBuffer[2 * kPluginMenuBufferSize] = {};
    char hintBuffer[2 * kPluginMenuBufferSize] = {};
    CallPluginEntry(library, "_GetDLLMenu", captionBuffer, hintBuffer);
    caption = TextIn(captionBuffer, kPluginMenuBufferSize - 1);
    hint = TextIn(hintBuffer, kPluginMenuBufferSize - 1);
    return true;
}

std::string PluginText(dynlib::Handle library, const char* entry) {
    char buffer[2 * kPluginTextBufferSize] = {'?'};
    CallPluginEntry(library, entry, buffer);
    return TextIn(buffer, kPluginTextBufferSize - 1);
}

std::string PluginFilePath(dynlib::Handle library) {
    const std::string path = dynlib::PathOf(library);
    if (path.empty()) return "?";
    return ProgramTextOfPath(path).substr(0, kPluginTextBufferSize - 2);
}

const char* PluginSettingsPath() {
    static std::string source;
    static std::string converted;
    if (converted.empty() || source != SettingsFile) {
        source = SettingsFile;
        converted = ProgramTextOfPath(SettingsFile);
    }
    return converted.c_str();
}
