#pragma once
// Where the program keeps its files: everything lies beside the executable.

#include <string>

// The directory of the running executable, with its trailing separator.
extern std::string ProgramDirectory;
extern std::string SettingsFile;   // ProgramDirectory + "VELKORAN.INI"
extern std::string HelpFilePath;   // ProgramDirectory + "VELKORAN.HLP"
extern std::string CodeTableFile;  // ProgramDirectory + "VELKORAN.COD"

inline constexpr const char* kSettingsFileName = "VELKORAN.INI";
inline constexpr const char* kHelpFileName = "VELKORAN.HLP";
inline constexpr const char* kCodeTableFileName = "VELKORAN.COD";

// The directory of the executable as the system reports it, with a trailing
// separator; the current directory when the system cannot tell.
std::string FindProgramDirectory();

// Sets ProgramDirectory and the three paths formed from it.
void SetProgramDirectory(const std::string& directory);
