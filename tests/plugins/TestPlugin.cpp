// A plug-in for the host's tests, built several times with different
// definitions, each time exporting another set of entry points:
//   TEST_PLUGIN_INFORM     the five inform calls
//   TEST_PLUGIN_LIFE       _DoCreate, _DoFirstActivate, _DoCanClose
//   TEST_PLUGIN_CLOSE      _DoClose
//   TEST_PLUGIN_MENU       _GetDLLMenu, _DoMenuClick
//   TEST_PLUGIN_PASSWORD   _InformPassword
//   TEST_PLUGIN_LIST       the four text entry points and _DoShowAbout
//   TEST_PLUGIN_THROWS     every entry point throws after logging
//   TEST_PLUGIN_OVERLONG   the texts fill their buffers past the size told,
//                          without a terminating zero
//   TEST_PLUGIN_UNRESOLVED _DoShowAbout calls a function no library defines,
//                          so that the loader refuses the library
//   TEST_PLUGIN_UNLOADS    logs "unloaded" when the library is released
//   TEST_PLUGIN_CALLS_HOST _DoMenuClick calls the function handed to
//                          TestPluginSetHostCall, then logs "back" from the
//                          plug-in's own code, which must still be there
// Every call is appended to the file that VELKORAN_TEST_PLUGIN_LOG names, one
// line each: the plug-in's own file name, the entry point and the arguments,
// separated by "|". Buffers are logged with what they held when the call began.
// _DoCanClose answers what VELKORAN_TEST_PLUGIN_CANCLOSE says for the file
// name ("PLUGIN1.DLL=0,PLUGIN2.DLL=1"), 1 when it says nothing.
// _GetDLLMenu writes the caption and the hint that VELKORAN_TEST_PLUGIN_CAPTION
// and VELKORAN_TEST_PLUGIN_HINT hold, when they are set.
// _DoClose copies the settings file to the file VELKORAN_TEST_PLUGIN_SETTINGS_COPY
// names, then writes VELKORAN_TEST_PLUGIN_SETTINGS_WRITE over it, each when set.
// The texts written carry the file name, so copies of one build differ.

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "plugins/sdk/velkoran_plugin.h"

namespace {

char marker;

std::string OwnFileName() {
    Dl_info info{};
    if (dladdr(&marker, &info) == 0 || info.dli_fname == nullptr) return "?";
    const std::string path = info.dli_fname;
    return path.substr(path.find_last_of('/') + 1);
}

std::string Pointer(const void* address) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", address);
    return text;
}

// What a buffer held when the call began, without reading past `size`.
[[maybe_unused]] std::string Held(const char* buffer, std::size_t size) {
    const void* end = std::memchr(buffer, '\0', size);
    return std::string(buffer, end ? static_cast<std::size_t>(static_cast<const char*>(end) - buffer) : size);
}

[[maybe_unused]] void Log(const char* entry, const std::string& arguments = "") {
    const char* path = std::getenv("VELKORAN_TEST_PLUGIN_LOG");
    if (path != nullptr) {
        if (std::FILE* file = std::fopen(path, "ab")) {
            std::fprintf(file, "%s|%s%s\n", OwnFileName().c_str(), entry, arguments.c_str());
            std::fclose(file);
        }
    }
#ifdef TEST_PLUGIN_THROWS
    throw std::runtime_error(std::string(entry) + " fails");
#endif
}

[[maybe_unused]] std::string LifeArguments(const void* mainWindow, std::int32_t zero, const char* settingsPath) {
    return "|" + Pointer(mainWindow) + "|" + std::to_string(zero) + "|" + settingsPath;
}

[[maybe_unused]] void WriteText(char* buffer, std::size_t size, const std::string& text) {
#ifdef TEST_PLUGIN_OVERLONG
    // A faulty plug-in: 600 or 1200 bytes and no terminator.
    (void)text;
    std::memset(buffer, 'X', size + size / 5);
#else
    std::snprintf(buffer, size, "%s", text.c_str());
#endif
}

[[maybe_unused]] std::uint8_t CanCloseAnswer() {
    const char* answers = std::getenv("VELKORAN_TEST_PLUGIN_CANCLOSE");
    const std::string key = OwnFileName() + "=";
    const char* found = answers != nullptr ? std::strstr(answers, key.c_str()) : nullptr;
    return found != nullptr ? static_cast<std::uint8_t>(std::atoi(found + key.size())) : 1;
}

}  // namespace

#ifdef TEST_PLUGIN_INFORM
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _InformProgrammName(const char* name) {
    Log("_InformProgrammName", std::string("|") + name);
}
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _InformProgrammInternalName(const char* internalName) {
    Log("_InformProgrammInternalName", std::string("|") + internalName);
}
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _InformProgrammVersion(const char* version) {
    Log("_InformProgrammVersion", std::string("|") + version);
}
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _InformProgrammArt(int32_t kind) {
    Log("_InformProgrammArt", "|" + std::to_string(kind));
}
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _InformPlugInRevision(int32_t major, int32_t minor) {
    Log("_InformPlugInRevision", "|" + std::to_string(major) + "|" + std::to_string(minor));
}
#endif

#ifdef TEST_PLUGIN_LIFE
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoCreate(void* mainWindow, int32_t zero, const char* settingsPath) {
    Log("_DoCreate", LifeArguments(mainWindow, zero, settingsPath));
}
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoFirstActivate(void* mainWindow, int32_t zero,
                                                               const char* settingsPath) {
    Log("_DoFirstActivate", LifeArguments(mainWindow, zero, settingsPath));
}
VELKORAN_PLUGIN_API uint8_t VELKORAN_PLUGIN_CALL _DoCanClose(void* mainWindow, int32_t zero,
                                                             const char* settingsPath) {
    Log("_DoCanClose", LifeArguments(mainWindow, zero, settingsPath));
    return CanCloseAnswer();
}
#endif

#ifdef TEST_PLUGIN_CLOSE
namespace {
std::string FileBytes(const char* path) {
    std::string bytes;
    if (std::FILE* file = std::fopen(path, "rb")) {
        char chunk[4096];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, n);
        std::fclose(file);
    }
    return bytes;
}
void WriteFileBytes(const char* path, const std::string& bytes) {
    if (std::FILE* file = std::fopen(path, "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}
}  // namespace
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoClose(void* mainWindow, int32_t zero, const char* settingsPath) {
    Log("_DoClose", LifeArguments(mainWindow, zero, settingsPath));
    if (const char* copy = std::getenv("VELKORAN_TEST_PLUGIN_SETTINGS_COPY")) {
        WriteFileBytes(copy, FileBytes(settingsPath));
    }
    if (const char* text = std::getenv("VELKORAN_TEST_PLUGIN_SETTINGS_WRITE")) WriteFileBytes(settingsPath, text);
}
#endif

#ifdef TEST_PLUGIN_MENU
namespace {
std::string MenuText(const char* variable, const std::string& text) {
    const char* value = std::getenv(variable);
    return value != nullptr ? value : text;
}
}  // namespace
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _GetDLLMenu(char* caption, char* hint) {
    Log("_GetDLLMenu", "|" + Held(caption, VELKORAN_MENU_BUFFER_SIZE) + "|" + Held(hint, VELKORAN_MENU_BUFFER_SIZE));
    WriteText(caption, VELKORAN_MENU_BUFFER_SIZE, MenuText("VELKORAN_TEST_PLUGIN_CAPTION", "Eintrag " + OwnFileName()));
    WriteText(hint, VELKORAN_MENU_BUFFER_SIZE, MenuText("VELKORAN_TEST_PLUGIN_HINT", "Hinweis " + OwnFileName()));
}
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoMenuClick(void* mainWindow, const char* settingsPath) {
    Log("_DoMenuClick", "|" + Pointer(mainWindow) + "|" + settingsPath);
}
#endif

#ifdef TEST_PLUGIN_PASSWORD
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _InformPassword(const char* password) {
    Log("_InformPassword", std::string("|") + password);
}
#endif

#ifdef TEST_PLUGIN_LIST
namespace {
void TextEntry(const char* entry, char* text, const std::string& value) {
    Log(entry, "|" + Held(text, VELKORAN_TEXT_BUFFER_SIZE));
    WriteText(text, VELKORAN_TEXT_BUFFER_SIZE, value);
}
}  // namespace
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoIdentName(char* text) {
    TextEntry("_DoIdentName", text, "Name " + OwnFileName());
}
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoIdentVersion(char* text) {
    TextEntry("_DoIdentVersion", text, "Version " + OwnFileName());
}
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoDesignedFor(char* text) {
    TextEntry("_DoDesignedFor", text, "Erstellt f\xFCr " + OwnFileName());
}
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoLicence(char* text) {
    TextEntry("_DoLicence", text, "Lizenz " + OwnFileName());
}
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoShowAbout(const char* settingsPath) {
    Log("_DoShowAbout", std::string("|") + settingsPath);
}
#endif

#ifdef TEST_PLUGIN_UNRESOLVED
extern "C" void VelkoranTestMissingFunction();
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoShowAbout(const char*) { VelkoranTestMissingFunction(); }
#endif

#ifdef TEST_PLUGIN_UNLOADS
namespace {
// Taken at the load: whether dladdr still answers while the library is
// released is not for this plug-in to find out.
char loadedName[256];
__attribute__((constructor)) void RememberName() {
    std::snprintf(loadedName, sizeof loadedName, "%s", OwnFileName().c_str());
}
__attribute__((destructor)) void LogUnload() {
    const char* path = std::getenv("VELKORAN_TEST_PLUGIN_LOG");
    if (path == nullptr) return;
    if (std::FILE* file = std::fopen(path, "ab")) {
        std::fprintf(file, "%s|unloaded\n", loadedName);
        std::fclose(file);
    }
}
}  // namespace
#endif

#ifdef TEST_PLUGIN_CALLS_HOST
namespace {
void (*hostCall)() = nullptr;
}
VELKORAN_PLUGIN_API void TestPluginSetHostCall(void (*call)()) { hostCall = call; }
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoMenuClick(void* mainWindow, const char* settingsPath) {
    Log("_DoMenuClick", "|" + Pointer(mainWindow) + "|" + settingsPath);
    if (hostCall != nullptr) hostCall();
    Log("_DoMenuClick", "|back");
}
#endif
