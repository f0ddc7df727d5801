/*
 * Settles where the program's files lie and publishes the result in five global path strings,
 * which start out empty. SetProgramDirectory fills them all: it looks for the help file first,
 * because its place tells an installed program from an unpacked one, then picks the data directory
 * and derives the settings and code table paths from it. Failures are not reported; each lookup
 * falls back to another path instead.
 */
#include "base/Paths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

std::string ProgramDirectory;
std::string DataDirectory;
std::string SettingsFile;
std::string HelpFilePath;
std::string CodeTableFile;

namespace {

// An empty directory stays empty, as adding a slash would turn it into the root.
std::string WithSeparator(std::string directory) {
    if (!directory.empty() && directory.back() != '/') directory += '/';
    return directory;
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Creates the directory and the missing ones above it, for the owner only.
void MakeDirectories(const std::string& directory) {
    // Only prefixes that end before a slash are made, so the last directory needs its trailing
    // separator: "/a/b/" makes "/a", then "/a/b". The search starts at 1 to skip the root.
    for (std::size_t slash = directory.find('/', 1); slash != std::string::npos;
         slash = directory.find('/', slash + 1)) {
        // The result is ignored: a directory that already exists fails here harmlessly and keeps
        // its mode.
        mkdir(directory.substr(0, slash).c_str(), 0700);
    }
}

// Whether someone besides the user and root may change the directory; one
// that cannot be examined counts as such.
bool OthersMayChange(const std::string& directory) {
    struct stat st {};
    return stat(directory.c_str(), &st) != 0 || ExposureOf(st, geteuid()) != Exposure::None;
}

}  // namespace

std::string FindProgramDirectory() {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "./";
    // readlink writes no terminating zero, so the length comes from its result.
    std::string path(buffer, static_cast<std::size_t>(n));
    return path.substr(0, path.find_last_of('/') + 1);
}

std::string UserDataDirectory() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return WithSeparator(config) + "velkoran/";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return WithSeparator(home) + ".config/velkoran/";
    return {};
}

bool IsWritableDirectory(const std::string& directory) {
    struct stat st {};
    if (stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    // Creating an entry in a directory takes search permission as well as write permission.
    return access(directory.c_str(), W_OK | X_OK) == 0;
}

Exposure ExposureOf(const struct stat& status, uid_t user) {
    // Ownership is tested first, so a stranger's directory that is also group-writable yields
    // OwnedByOther.
    if (status.st_uid != user && status.st_uid != 0) return Exposure::OwnedByOther;
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) return Exposure::WritableByOthers;
    return Exposure::None;
}

void SetProgramDirectory(const std::string& directory) {
    ProgramDirectory = WithSeparator(directory);
    const std::string beside = ProgramDirectory + kHelpFileName;
    const std::string shared = ProgramDirectory + "../share/velkoran/" + kHelpFileName;
    // An installed program has its help in share/velkoran, not beside it.
    const bool installed = !IsRegularFile(beside) && IsRegularFile(shared);
    HelpFilePath = installed ? shared : beside;

    // This choice stands when no user directory is known, even if the tests below reject it.
    DataDirectory = ProgramDirectory;
    if (installed || !IsWritableDirectory(ProgramDirectory) || OthersMayChange(ProgramDirectory)) {
        const std::string user = UserDataDirectory();
        if (!user.empty()) {
            MakeDirectories(user);
            DataDirectory = user;
        }
    }
    SettingsFile = DataDirectory + kSettingsFileName;
    CodeTableFile = DataDirectory + kCodeTableFileName;
}
