#include "base/Paths.h"

#include <climits>
#include <unistd.h>

std::string ProgramDirectory;
std::string SettingsFile;
std::string HelpFilePath;
std::string CodeTableFile;

std::string FindProgramDirectory() {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "./";
    std::string path(buffer, static_cast<std::size_t>(n));
    return path.substr(0, path.find_last_of('/') + 1);
}

void SetProgramDirectory(const std::string& directory) {
    ProgramDirectory = directory;
    if (!ProgramDirectory.empty() && ProgramDirectory.back() != '/') ProgramDirectory += '/';
    SettingsFile = ProgramDirectory + kSettingsFileName;
    HelpFilePath = ProgramDirectory + kHelpFileName;
    CodeTableFile = ProgramDirectory + kCodeTableFileName;
}
