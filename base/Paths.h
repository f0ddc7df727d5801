#pragma once
// Where the program keeps its files. Both programs follow one rule:
// - when the directory of the executable is writable (a copy unpacked in a
//   folder of its own, the build directory), the settings file and the code
//   table lie beside the executable;
// - otherwise, for an installed program (its help file lies in
//   ../share/velkoran, not beside it), and for a directory someone besides
//   the user and root may change (writable by the group or by others, even
//   when sticky as /tmp is, or owned by another user: ExposureOf), they lie
//   in the user's own directory, $XDG_CONFIG_HOME/velkoran, else
//   ~/.config/velkoran, made on first use. Whoever else may write there
//   could lay down a code table they know, or replace the settings file.
// The help file lies beside the executable, or in the installed data
// directory ../share/velkoran; plug-ins are looked for beside the
// executable only.

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

// The directory of the running executable, with its trailing separator.
extern std::string ProgramDirectory;
// Where the settings file and the code table lie, with its trailing separator.
extern std::string DataDirectory;
extern std::string SettingsFile;   // DataDirectory + "VELKORAN.INI"
extern std::string HelpFilePath;   // "VELKORAN.HLP" beside the program or installed
extern std::string CodeTableFile;  // DataDirectory + "VELKORAN.COD"

inline constexpr const char* kSettingsFileName = "VELKORAN.INI";
inline constexpr const char* kHelpFileName = "VELKORAN.HLP";
inline constexpr const char* kCodeTableFileName = "VELKORAN.COD";

// The directory of the executable as the system reports it, with a trailing
// separator; the current directory when the system cannot tell.
std::string FindProgramDirectory();

// The user's own directory for the program's files, with a trailing
// separator: $XDG_CONFIG_HOME/velkoran/ (when that is an absolute path), else
// $HOME/.config/velkoran/. Empty when neither is known.
std::string UserDataDirectory();

// Whether the program may create and replace files in `directory`: someone
// holds a write bit on it and the process has write access (root passes
// access(2) everywhere, so the bits alone decide there).
bool IsWritableDirectory(const std::string& directory);

// Who besides `user` and root may change a file or directory with this
// status, by the rule of OpenSSH's strict modes: whoever holds the group's
// or the others' write bit, and the owner when that is neither of the two.
// A sticky directory counts as writable: others cannot replace what lies in
// it, but they may add files of their own.
enum class Exposure { None, WritableByOthers, OwnedByOther };
Exposure ExposureOf(const struct stat& status, uid_t user);

// Sets ProgramDirectory and the paths formed from it by the rule above,
// creating the user's directory when the data go there.
void SetProgramDirectory(const std::string& directory);
