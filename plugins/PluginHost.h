#pragma once
// The plug-in host: finds the libraries named like "PLUGIN??.DLL" in the
// program's own directory, loads them, calls their entry points at fixed
// points of the main window's life, and unloads them at its close. Free of
// any window; the plug-in menu and list build on it.
//
// Entry points are exported C functions looked up by exact name at every
// call; a library that lacks one simply gets no such call. A C++ exception
// that escapes a plug-in is caught at the call, so one faulty plug-in cannot
// take the program down that way (a crash inside a plug-in still ends the
// process: it runs in the program's own address space).
//
// The interface as plug-in authors see it: plugins/sdk/velkoran_plugin.h.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plugins/DynamicLibrary.h"
#include "plugins/PluginEntries.h"
#include "plugins/sdk/velkoran_plugin.h"

inline constexpr const char* kPluginFilePattern = "PLUGIN??.DLL";
inline constexpr std::size_t kPluginCapacity = 100;

// The buffer sizes the plug-ins are told: "_GetDLLMenu" gets two menu
// buffers, the identification entry points one text buffer each.
inline constexpr std::size_t kPluginMenuBufferSize = VELKORAN_MENU_BUFFER_SIZE;
inline constexpr std::size_t kPluginTextBufferSize = VELKORAN_TEXT_BUFFER_SIZE;

struct PluginTableData {
    std::array<dynlib::Handle, kPluginCapacity> handles{};
    int count = 0;
};
// The loaded libraries in load order; a plug-in's index is its identity.
extern PluginTableData PluginTable;

// True only when "noDLL" reads exactly 1: every operation of the host, the
// plug-in menu and the plug-in list then returns at once.
extern bool PluginsDisabled;

// Searches the program's directory for the pattern (case ignored, each "?"
// one character or none) and loads every match by its full path, in name
// order, skipping (and recording in SkippedPlugins) a file that someone else
// may have changed, a file that is no whole library for this machine (a copy
// cut short would crash the loader) and what does not load; stops at
// kPluginCapacity libraries. With VELKORAN_PLUGIN_DEBUG=1 in the environment
// each skipped file is told on standard error, as is an exception caught at
// a call.
// Nothing is searched while ProgramDirectory is not an absolute path: the
// current directory is never searched.
void LoadPlugins();

// A file LoadPlugins found and did not load, and why.
struct SkippedPlugin {
    std::string path;    // the full path as the file system spells it (UTF-8 here)
    std::string reason;  // a German sentence, UTF-8
};

// What the last LoadPlugins skipped, in name order, so that the window can
// tell the user once. Emptied by each LoadPlugins.
//
// Besides a file that does not load, a plug-in is refused when someone other
// than the user could have changed it (the rule of OpenSSH's strict modes,
// ExposureOf): when it, or the program's folder, is writable by the group or
// by others (a sticky folder such as /tmp too), or owned by neither the user
// nor root; and when it is a symbolic link. Another user's library must not
// run with the user's rights.
const std::vector<SkippedPlugin>& SkippedPlugins();

// The regular files in `directory` whose names match kPluginFilePattern, as
// full paths, sorted by name with case ignored (the order in which Windows
// lists a directory), equal names by their bytes.
std::vector<std::string> FindPluginFiles(const std::string& directory);

// Where a call's result goes. A type of its own, so that a pointer argument
// (a text or a buffer) is never taken for the result.
template <typename Result>
struct PluginResult {
    Result* target;
};

// Looks `entry` up in one library and calls it with `args` when exported.
// The program's own calls name the entry point by its typed PluginEntry
// (plugins/PluginEntries.h), which checks the arguments against the kit's
// prototype; calls by a name alone are for tests and tools.
// Returns whether it was called (and did not throw). The result, if any,
// goes to `*result.target`.
//
// Arguments are passed as the interface's types: char pointers as they are,
// every other pointer as void*, integers and enums as std::int32_t.
template <typename Result, typename... Args>
bool CallPluginEntry(dynlib::Handle library, const char* entry, PluginResult<Result> result, Args... args);
template <typename... Args>
bool CallPluginEntry(dynlib::Handle library, const char* entry, Args... args);

// Whether the library exports `entry`.
bool PluginExports(dynlib::Handle library, const char* entry);

// Calls `entry` with the same arguments on every loaded plug-in, in table
// order, before the caller goes on.
template <typename... Args>
void CallPlugins(const char* entry, Args... args);

// Asks every plug-in's "_DoCanClose" in table order; the first that answers
// 0 (in the low 8 bits) refuses and the ones after it are not asked. A
// plug-in without the entry point agrees, and so does one whose
// "_DoCanClose" throws: a broken plug-in must not keep the program open.
bool PluginsCanClose(void* mainWindow, std::int32_t zero, const char* settingsPath);

// Empties the table, so that nothing new reaches a plug-in, and releases the
// libraries it held in table order. Called while a plug-in's call is in
// progress (a plug-in that closes the main window), it releases them only
// when the outermost call has returned: the plug-in's code is still running.
void UnloadPlugins();

// Whether a plug-in's call is running: the window defers a close that a
// plug-in asks for until its call has returned.
bool PluginCallInProgress();

// Helpers for the plug-in menu and the plug-in list. Every text is
// Windows-1252 bytes. The buffers handed to a plug-in are twice the size it
// is told, so one that overruns a little corrupts nothing; only the told
// size minus the terminator is read back, whatever the plug-in wrote.

// Calls "_GetDLLMenu" with two buffers preset to empty texts and reads back
// the caption and the hint, each at most 499 characters and one line: a line
// break the plug-in wrote (CR, LF or CR LF) becomes one blank. Returns
// whether the library exports the entry point (the texts are then set, also
// when the call threw); `caption` and `hint` are left alone when it does not.
bool PluginMenuTexts(dynlib::Handle library, std::string& caption, std::string& hint);

// Calls one of "_DoIdentName", "_DoIdentVersion", "_DoDesignedFor",
// "_DoLicence" with a buffer preset to "?" and returns what it holds after
// the call, at most 999 characters: "?" when the entry point is missing.
std::string PluginText(dynlib::Handle library, PluginEntry<VelkoranDoIdentNameFn> entry);

// A path that crosses to a plug-in is Windows-1252 text that names the very
// file, or empty: when the code page cannot write the path exactly (a
// character it lacks, such as a Cyrillic letter, or bytes that are no
// UTF-8), the plug-in gets "" and so no path at all, never bytes it would
// take for another name.

// The library's full file path by that rule, at most 998 characters (what a
// buffer of 999 holds); "?" when the system cannot tell. The plug-in list
// shows a path this gives as "" in full itself: it never reaches a plug-in.
std::string PluginFilePath(dynlib::Handle library);

// The settings path handed to plug-ins: SettingsFile by that rule. The
// pointer stays valid until SettingsFile changes, that is for the whole run.
const char* PluginSettingsPath();

#include "plugins/PluginHost.inl"
