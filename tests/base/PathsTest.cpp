/*
 * Checks where the program looks for its own files, given the folder it was started from.
 * ExposureOf is fed made-up stat records, while the other tests build real folders in a TempDir,
 * set HOME or XDG_CONFIG_HOME through ScopedEnv, call SetProgramDirectory and then read the path
 * globals it leaves behind. Those globals belong to the whole process, so each check follows a
 * SetProgramDirectory call of its own, and folder modes, files and environment have to be in place
 * before that call.
 */
#include "base/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "FileBytes.h"
#include "TempDir.h"

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may go stale once the environment changes. A variable that was not set leaves old_ empty, so
    // the destructor removes it again instead of setting it to an empty text.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1); else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1); else unsetenv(name_);
    }

private:
    // A bare pointer, not a copy: the name must outlive the object. The tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Paths, OnlyTheUserAndRootMayChangeWhatIsNotExposed) {
    constexpr uid_t kUser = 1000;
    constexpr uid_t kOther = 1001;
    struct Case {
        const char* name;
        uid_t owner;
        mode_t mode;
        Exposure exposure;
    };
    const Case cases[] = {
        {"the user's, 0755", kUser, 0755, Exposure::None},
        {"the user's, 0700", kUser, 0700, Exposure::None},
        {"root's, 0755", 0, 0755, Exposure::None},
        {"the user's, writable by the group", kUser, 0775, Exposure::WritableByOthers},
        {"the user's, writable by everyone", kUser, 0757, Exposure::WritableByOthers},
        {"root's, sticky and writable by everyone like /tmp", 0, 01777, Exposure::WritableByOthers},
        {"another user's, 0755", kOther, 0755, Exposure::OwnedByOther},
        {"another user's, 0777", kOther, 0777, Exposure::OwnedByOther},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        struct stat status {};
        status.st_uid = c.owner;
        status.st_mode = S_IFDIR | c.mode;
        // Ownership outranks the mode: 0777 of user 1001 is expected as OwnedByOther, not as
        // WritableByOthers. The sticky bit does not help either, since 01777 of root still counts
        // as writable by others.
        EXPECT_EQ(ExposureOf(status, kUser), c.exposure);
    }
}

TEST(Paths, DataLieBesideAWritableProgramElseInTheUsersDirectory) {
    TempDir dir;
    const std::string bin = dir.File("bin");
    const std::string home = dir.File("home");
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(home);
    ScopedEnv homeEnv("HOME", home);

    struct Case { const char* name; mode_t binMode; std::optional<std::string> config; std::string data; };
    const Case cases[] = {
        {"writable program directory", 0755, std::nullopt, bin + "/"},
        {"read-only, XDG_CONFIG_HOME set", 0555, dir.File("config"), dir.File("config") + "/velkoran/"},
        {"read-only, XDG_CONFIG_HOME relative: ignored", 0555, std::string("rel"), home + "/.config/velkoran/"},
        {"read-only, no XDG_CONFIG_HOME", 0555, std::nullopt, home + "/.config/velkoran/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv configEnv("XDG_CONFIG_HOME", c.config);
        chmod(bin.c_str(), c.binMode);
        SetProgramDirectory(bin);
        EXPECT_EQ(ProgramDirectory, bin + "/");
        EXPECT_EQ(DataDirectory, c.data);
        EXPECT_EQ(SettingsFile, c.data + "VELKORAN.INI");
        EXPECT_EQ(CodeTableFile, c.data + "VELKORAN.COD");
        // Made on first use, for the user alone.
        struct stat st {};
        ASSERT_EQ(stat(c.data.c_str(), &st), 0);
        // In the first case the data directory is bin itself, which keeps its 0755. The 0555 cases
        // lead to a directory that SetProgramDirectory had to make, so the mode check applies to
        // them.
        if (c.binMode == 0555) {
            EXPECT_EQ(st.st_mode & 0777, 0700u);
        }
    }
    chmod(bin.c_str(), 0755);
}

TEST(Paths, DataLeaveAProgramFolderOthersMayChange) {
    TempDir dir;
    ScopedEnv configEnv("XDG_CONFIG_HOME", dir.File("config"));
    const std::string user = dir.File("config") + "/velkoran/";
    struct Case {
        const char* name;
        mode_t mode;
        bool othersFolder;  // given to another user: only root can
        bool beside;
    };
    const Case cases[] = {
        {"the user's, 0755", 0755, false, true},
        {"the user's, writable by the group", 0775, false, false},
        {"the user's, writable by everyone", 0777, false, false},
        {"sticky and writable by everyone like /tmp", 01777, false, false},
        {"another user's, 0755", 0755, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.othersFolder && geteuid() != 0) continue;
        // The distance of c from the start of the array is its index, so the folders are named 0
        // to 4 and no case meets the mode or owner left by another. This needs c to be a
        // reference; a copy would lie outside the array.
        const std::string folder = dir.File(std::to_string(&c - cases));
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        // The mode given to mkdir is narrowed by the umask, so 0775 could arrive as 0755. A
        // separate chmod sets the bits exactly.
        ASSERT_EQ(chmod(folder.c_str(), c.mode), 0);
        if (c.othersFolder) {
            ASSERT_EQ(chown(folder.c_str(), 4711, 4711), 0);
        }
        SetProgramDirectory(folder);
        EXPECT_EQ(DataDirectory, c.beside ? folder + "/" : user);
        EXPECT_EQ(ProgramDirectory, folder + "/");  // where plug-ins are still looked for
    }
}

TEST(Paths, AnInstalledProgramKeepsItsDataInTheUsersDirectoryEvenWhereItMayWrite) {
    TempDir dir;
    const std::string bin = dir.File("prefix/bin");
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(dir.File("prefix/share/velkoran"));
    // This installed help file is what sets the case apart: a writable bin without it would hold
    // the data itself.
    WriteBytes(dir.File("prefix/share/velkoran/VELKORAN.HLP"), "installed");
    ScopedEnv configEnv("XDG_CONFIG_HOME", dir.File("config"));
    SetProgramDirectory(bin);  // as ~/.local/bin: the user may write there
    EXPECT_EQ(DataDirectory, dir.File("config") + "/velkoran/");
    EXPECT_EQ(ReadBytes(HelpFilePath), "installed");
}

TEST(Paths, HelpFileBesideTheProgramElseInTheInstalledDataDirectory) {
    TempDir dir;
    const std::string bin = dir.File("bin");
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(dir.File("share/velkoran"));

    // HelpFilePath is worked out during this call, so the call is repeated after each change to
    // the files.
    SetProgramDirectory(bin);
    EXPECT_EQ(HelpFilePath, bin + "/VELKORAN.HLP");  // neither: where it would be looked for first

    WriteBytes(dir.File("share/velkoran/VELKORAN.HLP"), "installed");
    SetProgramDirectory(bin);
    EXPECT_EQ(ReadBytes(HelpFilePath), "installed");

    WriteBytes(bin + "/VELKORAN.HLP", "beside");
    SetProgramDirectory(bin);
    EXPECT_EQ(HelpFilePath, bin + "/VELKORAN.HLP");
}

}  // namespace
