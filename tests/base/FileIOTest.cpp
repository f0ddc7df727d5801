/*
 * Exercises atomic writing, target checks and bounded reading of files against real directories,
 * links, pipes, devices and mounts. Each test builds its own temporary directory, performs the
 * write or read, then compares the returned errno-style code, the content and the list of names,
 * so that a forgotten temporary file shows up as well. Where privileges, mounts or a size limit
 * must change, a forked child does the write and reports through its exit status or a pipe, which
 * leaves the test process as it was. Cases the machine or user cannot set up are collected and
 * reported as skipped.
 */
#include "base/FileIO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <linux/capability.h>
#include <map>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "FileBytes.h"
#include "TempDir.h"

namespace {

// The mask keeps the permission, setuid, setgid and sticky bits and drops the file type, so the
// result compares directly with an octal mode such as 0640.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Counts hidden names too, as directory_iterator leaves out only "." and "..". A temporary file
// whose name starts with a dot therefore raises the count.
std::size_t EntriesIn(const std::string& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

// Runs `write` as a user who may not create files in `dir` but owns `file`:
// root passes every permission check, so as root the write runs in a child
// under the unprivileged "nobody"; otherwise the directory loses its write bit.
int WriteWhereTheDirectoryIsReadOnly(const std::string& dir, const std::string& file, mode_t fileMode,
                                     const std::function<int()>& write) {
    // The mode is set while this process still owns the file; under root the file is handed to
    // another user further down.
    chmod(file.c_str(), fileMode);
    if (geteuid() != 0) {
        chmod(dir.c_str(), 0555);
        const int result = write();
        // Write permission comes back before the return, as the directory could not be emptied
        // without it.
        chmod(dir.c_str(), 0755);
        return result;
    }
    constexpr uid_t kNobody = 65534;
    // The directory stays with root, so mode 0755 lets the unprivileged user enter and list it but
    // not create names in it.
    chmod(dir.c_str(), 0755);
    if (chown(file.c_str(), kNobody, kNobody) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        // The group goes first: once setuid has given up root, setgid would no longer be
        // permitted. Status 255 stands apart from the errno values the cases expect.
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(255);
        // The errno travels as the exit status, which holds 8 bits; EACCES, for instance, is 13
        // and fits. _exit ends the child here, so it never goes on to run the rest of the test
        // program.
        _exit(write());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FileIO, ReadOnlyDirectoryStillTakesAFileThatMayBeWritten) {
    using fileio::InPlace;
    // The new text is shorter than the old one on purpose: an in-place write that forgot to cut
    // the file would leave the old tail behind and fail the content comparison.
    struct Case { const char* name; mode_t mode; InPlace inPlace; int result; const char* content; };
    const Case cases[] = {
        {"writable file: overwritten in place, whole", 0644, InPlace::Allowed, 0, "new"},
        {"read-only file: refused and kept", 0444, InPlace::Allowed, EACCES, "old content that is longer"},
        {"in place refused: the directory's refusal, file kept", 0644, InPlace::Refused, EACCES,
         "old content that is longer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("VELKORAN.INI");
        WriteBytes(path, "old content that is longer");
        const int result = WriteWhereTheDirectoryIsReadOnly(dir.Path(), path, c.mode, [&path, &c] {
            return fileio::WriteAtomically(path, "new", false, c.inPlace);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(ReadBytes(path), c.content);
        EXPECT_EQ(FileNamesIn(dir.Path()), std::vector<std::string>{"VELKORAN.INI"});
    }
}

// ---------------------------------------------------------------------------
// In-place writes on a full disk or against a file size limit, each in a child
// process: the child may mount a small file system of its own (in a mount
// namespace, so nobody else sees it), drops every capability so that even
// root meets a directory that refuses new files, and sends back what it found.

enum class Volume { Disk, SmallTmpfs };

// The small file system: 64 pages, of which a filler file takes 25 before
// the test's file goes in.
constexpr const char* kTmpfsOptions = "size=256k,mode=0755";
constexpr std::size_t kFillerSize = 100 * 1024;

// Adding the page number i / 4096 shifts the pattern from page to page, so a page written at a
// wrong place is likely to show. With first = 'a', byte 0 is 'a', byte 1 is 'h', and byte 4096
// gives (28672 + 1) % 26 = 21, which is 'v'. Old content uses 'a' and new content 'A', so no byte
// of one can pass for the other.
std::string Patterned(std::size_t size, char first) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(first + (i * 7 + i / 4096) % 26);
    return bytes;
}

// Sends the text in a single write call and counts a short write as failure, since the kernel
// accepts a user namespace map only as one write. Without O_CREAT the file must already exist.
bool WriteWhole(const std::string& path, const std::string& text) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return close(fd) == 0 && ok;
}

// Mounts a tmpfs of its own on `where`: as root in a new mount namespace,
// otherwise in a new user namespace in which this user is root.
std::string MountSmallTmpfs(const std::string& where) {
    // Both ids are read before unshare, because inside a new user namespace they show up as the
    // overflow id until the maps are written.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (uid == 0) {
        if (unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
    } else {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
        // The order matters: an unprivileged process may write gid_map only after setgroups has
        // been denied. A map such as "0 1000 1" makes outside user 1000 appear as user 0 inside,
        // for a range of one id.
        if (!WriteWhole("/proc/self/setgroups", "deny") ||
            !WriteWhole("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteWhole("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            return std::string("user namespace maps: ") + std::strerror(errno);
        }
    }
    // A new mount namespace starts as a copy whose mounts may still be shared with the old one.
    // Making them all private first keeps the tmpfs below from spreading outside.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return std::string("private mounts: ") + std::strerror(errno);
    }
    if (mount("velkoran-test", where.c_str(), "tmpfs", 0, kTmpfsOptions) != 0) {
        return std::string("mount tmpfs: ") + std::strerror(errno);
    }
    return {};
}

// Version 3 of the interface spreads the capability bits over two structures, hence the array of
// two. All zero clears the effective, permitted and inheritable sets, and pid 0 in the header
// means the calling thread. Afterwards user 0 is bound by permission bits like anyone else.
bool DropCapabilities() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    return syscall(SYS_capset, &header, data) == 0;
}

// At most one of the first two strings is set. The remaining fields carry meaning only when both
// are empty; until then result stays at -1, which is no errno value.
struct ChildWrite {
    std::string unusable;  // why this machine cannot give the child its volume
    std::string failed;    // what went wrong in setting up the write
    int result = -1;
    std::string bytes;  // the target's, after the write
    std::string names;  // the directory's, after the write, each followed by '/'
};

// Forks a child that prepares the volume, writes the old file, locks the directory and then calls
// WriteAtomically. Its report comes back through a pipe in one of three forms: "!" and a reason
// when the volume cannot be had, "#" and a reason when the setup went wrong, or the result, the
// names and the file's bytes separated by newlines. The bytes come last, so they may hold
// anything, newlines included.
ChildWrite WriteInPlaceInChild(const std::string& where, Volume volume, rlim_t sizeLimit, const std::string& oldBytes,
                               const std::string& newBytes) {
    ChildWrite outcome;
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        outcome.unusable = std::string("pipe: ") + std::strerror(errno);
        return outcome;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        // A pipe may take less than it is offered, and reports here run to hundreds of kilobytes,
        // so the loop continues from the bytes already sent.
        auto send = [&report](const std::string& text) {
            for (std::size_t done = 0; done < text.size();) {
                const ssize_t n = write(report[1], text.data() + done, text.size() - done);
                if (n <= 0) _exit(3);
                done += static_cast<std::size_t>(n);
            }
        };
        if (volume == Volume::SmallTmpfs) {
            const std::string failure = MountSmallTmpfs(where);
            if (!failure.empty()) {
                send("!" + failure);
                _exit(0);
            }
            // The filler goes in before the target, so that the space left for the new content is
            // known exactly.
            WriteBytes(where + "/filler", Patterned(kFillerSize, '0'));
        }
        const std::string target = where + "/F";
        WriteBytes(target, oldBytes);
        // Reading the old bytes back proves that they all fitted before the write under test
        // starts. The directory is locked before the capabilities go, and from then on mode 0555
        // binds even its owner.
        if (ReadBytes(target) != oldBytes || chmod(where.c_str(), 0555) != 0 || !DropCapabilities()) {
            send("#setting up the old file: " + std::string(std::strerror(errno)));
            _exit(0);
        }
        // Only a directory that refuses new files leads to the in-place write.
        if (open((where + "/probe").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600) >= 0 || errno != EACCES) {
            send("#the directory still takes new files");
            _exit(0);
        }
        if (sizeLimit != RLIM_INFINITY) {
            // By default SIGXFSZ kills a process that writes past its size limit. Ignored, the
            // write fails with EFBIG instead, which is the result the cases look for. The limit is
            // set only now because the old file, at 100 KB, may itself be larger than it.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{sizeLimit, sizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(4);
        }
        const int result = fileio::WriteAtomically(target, newBytes);
        std::string names;
        for (const std::string& name : FileNamesIn(where)) names += name + "/";
        send(std::to_string(result) + "\n" + names + "\n" + ReadBytes(target));
        _exit(0);
    }
    // The parent must give up its copy of the write end, otherwise the read loop would never see
    // the end of the data.
    close(report[1]);
    std::string text;
    char buffer[65536];
    // The pipe is drained before waitpid. The other way round, a child with more to say than the
    // pipe holds would block in write while the parent waited for it to exit.
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(report[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Makes the directory writable again so that its content can be removed. A tmpfs mounted by
    // the child exists only in the child's namespace and is not touched by this.
    chmod(where.c_str(), 0755);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        outcome.unusable = "the child failed, status " + std::to_string(status);
    } else if (!text.empty() && text[0] == '!') {
        outcome.unusable = text.substr(1);
    } else if (!text.empty() && text[0] == '#') {
        outcome.failed = text.substr(1);
    } else {
        // For "28\nF/filler/\n..." first is 2 and second is 12, so the result is 28, the names are
        // the 9 characters from position 3, and everything from 13 on is the file.
        const std::size_t first = text.find('\n');
        const std::size_t second = text.find('\n', first + 1);
        outcome.result = std::stoi(text.substr(0, first));
        outcome.names = text.substr(first + 1, second - first - 1);
        outcome.bytes = text.substr(second + 1);
    }
    return outcome;
}

TEST(FileIO, InPlaceWriteThatCannotFitLeavesTheOldFileWhole) {
    constexpr std::size_t K = 1024;
    struct Case {
        const char* name;
        Volume volume;
        rlim_t sizeLimit;
        std::size_t oldSize;
        std::size_t newSize;
        int result;
    };
    // In 4 KB pages, filler and old file take 25 each of the 64, which leaves 14. New content of
    // 200 KB needs 50 pages, 25 beyond the old ones, and fails; 150 KB rounds up to 38, 13 beyond,
    // and fits. In the third row the new content is shorter than the old but still above the
    // limit, so cutting the file before finding that out would lose data.
    const Case cases[] = {
        {"full disk: 25 more pages wanted, 14 free", Volume::SmallTmpfs, RLIM_INFINITY, 100 * K, 200 * K, ENOSPC},
        {"size limit between the old and the new length", Volume::Disk, 150 * K, 100 * K, 200 * K, EFBIG},
        {"size limit below the old length", Volume::Disk, 50 * K, 100 * K, 90 * K, EFBIG},
        {"longer, and it fits the small disk: 13 more pages", Volume::SmallTmpfs, RLIM_INFINITY, 100 * K, 150 * K, 0},
        {"longer, on the disk", Volume::Disk, RLIM_INFINITY, 10 * K, 300 * K, 0},
        {"shorter, on the disk", Volume::Disk, RLIM_INFINITY, 100 * K, 3, 0},
    };
    std::string unusable;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string where = dir.File("volume");
        ASSERT_TRUE(std::filesystem::create_directory(where));
        const std::string oldBytes = Patterned(c.oldSize, 'a');
        const std::string newBytes = Patterned(c.newSize, 'A');
        const ChildWrite w = WriteInPlaceInChild(where, c.volume, c.sizeLimit, oldBytes, newBytes);
        // A case without its volume is noted and passed over, so the others still run; the skip at
        // the end lists what was left out.
        if (!w.unusable.empty()) {
            unusable += std::string("\n  ") + c.name + ": " + w.unusable;
            continue;
        }
        ASSERT_EQ(w.failed, "");
        EXPECT_EQ(w.result, c.result) << std::strerror(w.result);
        // Byte for byte, without printing a hundred kilobytes on failure.
        const std::string& expected = c.result == 0 ? newBytes : oldBytes;
        EXPECT_EQ(w.bytes.size(), expected.size());
        EXPECT_TRUE(w.bytes == expected) << "the file differs from the " << (c.result == 0 ? "new" : "old")
                                         << " content first at byte "
                                         << std::mismatch(w.bytes.begin(), w.bytes.end(), expected.begin(),
                                                          expected.end()).first - w.bytes.begin();
        EXPECT_EQ(w.names, c.volume == Volume::SmallTmpfs ? "F/filler/" : "F/");
    }
    if (!unusable.empty()) GTEST_SKIP() << "cases that could not be set up here:" << unusable;
}

// Mode 0640 differs from the 0644 a new file gets under the common umask 022, so a replacement
// that did not take over the old mode would be noticed.
TEST(FileIO, ReplacesContentAndKeepsPermissions) {
    TempDir dir;
    const std::string path = dir.File("a.txt");
    WriteBytes(path, "old content that is longer");
    chmod(path.c_str(), 0640);
    ASSERT_EQ(fileio::WriteAtomically(path, "new"), 0);
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);  // no temporary file left behind
}

// Replacing a file by rename needs write permission on the directory only, which is given here.
// The refusal therefore has to come from looking at the file's own mode.
TEST(FileIO, RefusesReadOnlyFilesAndKeepsThem) {
    TempDir dir;
    const std::string path = dir.File("a.txt");
    WriteBytes(path, "keep");
    chmod(path.c_str(), 0444);
    EXPECT_FALSE(fileio::IsWritable(path));
    EXPECT_EQ(fileio::WriteAtomically(path, "new"), EACCES);
    EXPECT_EQ(ReadBytes(path), "keep");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

// The third argument demands that the target be new. The first call creates the file; the second
// must fail without touching it.
TEST(FileIO, MustNotExistRefusesAnExistingFile) {
    TempDir dir;
    const std::string path = dir.File("list.txt");
    ASSERT_EQ(fileio::WriteAtomically(path, "first", true), 0);
    EXPECT_EQ(fileio::WriteAtomically(path, "second", true), EEXIST);
    EXPECT_EQ(ReadBytes(path), "first");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

// Every regular file and link under `dir`: a file's bytes, a link's target.
std::map<std::string, std::string> TreeOf(const std::string& dir) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        // Cutting off the directory's path leaves names with a leading slash, such as
        // "/other/file", the form used by writtenTo in the link cases.
        const std::string name = entry.path().string().substr(dir.size());
        // Links are asked about first because is_regular_file follows them and would report a link
        // to a file as a file. Kept apart, a link that a write replaced by a plain file shows up
        // as a difference.
        if (entry.is_symlink()) {
            tree[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
            tree[name] = ReadBytes(entry.path().string());
        }
    }
    return tree;
}

constexpr uid_t kOtherUser = 12345;

// A folder of `dir` with exactly `mode`, owned by `owner` (-1: this user).
bool MakeFolder(const TempDir& dir, const std::string& name, mode_t mode, uid_t owner = static_cast<uid_t>(-1)) {
    const std::string path = dir.File(name);
    // mkdir filters its mode through the umask, so chmod sets the exact bits, sticky included,
    // afterwards. The chain stops at the first failure, which leaves errno for the skip message;
    // giving the folder to another user normally takes root.
    return mkdir(path.c_str(), 0700) == 0 && chmod(path.c_str(), mode) == 0 &&
           (owner == static_cast<uid_t>(-1) || chown(path.c_str(), owner, owner) == 0);
}

bool MakeLink(const TempDir& dir, const std::string& name, const std::string& to,
              uid_t owner = static_cast<uid_t>(-1)) {
    const std::string path = dir.File(name);
    // lchown changes the owner of the link itself, where chown would follow it to the target.
    return symlink(to.c_str(), path.c_str()) == 0 &&
           (owner == static_cast<uid_t>(-1) || lchown(path.c_str(), owner, owner) == 0);
}

TEST(FileIO, LinksAreFollowedOnlyToAnExistingFileAndNotIntoAnotherUsersReach) {
    struct Case {
        const char* name;
        // Makes what the case needs in `dir`, "old" in every file, and
        // returns the path to write; false when this machine cannot.
        std::function<bool(const TempDir& dir, std::string& path)> make;
        int refusal;
        const char* writtenTo;  // in `dir`, for a write that goes ahead
    };
    const Case cases[] = {
        {"link to a file beside it",
         [](const TempDir& d, std::string& p) {
             WriteBytes(d.File("file"), "old");
             p = d.File("link");
             return MakeLink(d, "link", "file");
         },
         0, "/file"},
        {"link to a file in another folder",
         [](const TempDir& d, std::string& p) {
             std::filesystem::create_directory(d.File("other"));
             WriteBytes(d.File("other/file"), "old");
             p = d.File("link");
             return MakeLink(d, "link", d.File("other/file"));
         },
         0, "/other/file"},
        {"link to a link to a file",
         [](const TempDir& d, std::string& p) {
             WriteBytes(d.File("file"), "old");
             p = d.File("first");
             return MakeLink(d, "second", "file") && MakeLink(d, "first", "second");
         },
         0, "/file"},
        {"dangling link",
         [](const TempDir& d, std::string& p) {
             p = d.File("link");
             return MakeLink(d, "link", "made-later");
         },
         fileio::kDanglingLink, nullptr},
        {"dangling link into a missing folder",
         [](const TempDir& d, std::string& p) {
             p = d.File("link");
             return MakeLink(d, "link", d.File("missing/made-later"));
         },
         fileio::kDanglingLink, nullptr},
        {"link to a dangling link",
         [](const TempDir& d, std::string& p) {
             p = d.File("first");
             return MakeLink(d, "second", "made-later") && MakeLink(d, "first", "second");
         },
         fileio::kDanglingLink, nullptr},
        {"loop of links",
         [](const TempDir& d, std::string& p) {
             p = d.File("a");
             return MakeLink(d, "a", "b") && MakeLink(d, "b", "a");
         },
         ELOOP, nullptr},
        {"another user's link in a sticky folder anyone may write",
         [](const TempDir& d, std::string& p) {
             WriteBytes(d.File("file"), "old");
             p = d.File("shared/link");
             // Refusal takes several conditions together: the folder is sticky and writable by
             // anyone, and the link belongs neither to the writer nor to the folder's owner. The
             // three cases after this one each relax a condition, and there the write goes
             // through.
             return MakeFolder(d, "shared", 01777) && MakeLink(d, "shared/link", d.File("file"), kOtherUser);
         },
         fileio::kForeignLink, nullptr},
        {"own link in a sticky folder anyone may write",
         [](const TempDir& d, std::string& p) {
             WriteBytes(d.File("file"), "old");
             p = d.File("shared/link");
             return MakeFolder(d, "shared", 01777) && MakeLink(d, "shared/link", d.File("file"));
         },
         0, "/file"},
        {"the folder owner's link in their sticky folder",
         [](const TempDir& d, std::string& p) {
             WriteBytes(d.File("file"), "old");
             p = d.File("shared/link");
             return MakeFolder(d, "shared", 01777, kOtherUser) &&
                    MakeLink(d, "shared/link", d.File("file"), kOtherUser);
         },
         0, "/file"},
        {"another user's link in a folder anyone may write, not sticky",
         [](const TempDir& d, std::string& p) {
             WriteBytes(d.File("file"), "old");
             p = d.File("open/link");
             return MakeFolder(d, "open", 0777) && MakeLink(d, "open/link", d.File("file"), kOtherUser);
         },
         0, "/file"},
        {"missing file", [](const TempDir& d, std::string& p) { p = d.File("new"); return true; }, 0, "/new"},
        {"read-only file",
         [](const TempDir& d, std::string& p) {
             p = d.File("file");
             WriteBytes(p, "old");
             return chmod(p.c_str(), 0444) == 0;
         },
         EACCES, nullptr},
        {"folder",
         [](const TempDir& d, std::string& p) {
             p = d.File("folder");
             return MakeFolder(d, "folder", 0755);
         },
         EISDIR, nullptr},
    };
    std::string unusable;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string path;
        if (!c.make(dir, path)) {
            unusable += std::string("\n  ") + c.name + ": " + std::strerror(errno);
            continue;
        }
        // The snapshot is taken before any call under test, and the expected tree is derived from
        // it. Everything the case does not name must therefore stay as it was.
        const auto before = TreeOf(dir.Path());
        EXPECT_EQ(fileio::CheckWriteTarget(path), c.refusal);
        // A refused link is reported as such even by the write that demands a new file. A folder
        // and a read-only file exist, so that write answers EEXIST for them, and their own refusal
        // appears only in the second write.
        const bool linkRefused =
            c.refusal == fileio::kDanglingLink || c.refusal == ELOOP || c.refusal == fileio::kForeignLink;
        if (c.refusal == fileio::kDanglingLink || c.refusal == ELOOP) {
            EXPECT_FALSE(fileio::Exists(path));
        }
        // The overwrite question is asked for a link to a file as for the file.
        if (c.refusal == 0) {
            // For the missing file, "/new" is not in the snapshot, so Exists must be false
            // although the write is allowed.
            EXPECT_EQ(fileio::Exists(path), before.count(c.writtenTo) != 0);
        }

        EXPECT_EQ(fileio::WriteAtomically(path, "new", true),
                  linkRefused ? c.refusal : std::filesystem::exists(path) ? EEXIST : 0);
        EXPECT_EQ(fileio::WriteAtomically(path, "new"), c.refusal);
        auto expected = before;
        // The change is expected at the file the link leads to. The link's own entry keeps its "->
        // ..." text, so a write that put a file in the link's place would fail here.
        if (c.refusal == 0) expected[c.writtenTo] = "new";
        EXPECT_EQ(TreeOf(dir.Path()), expected);
    }
    if (!unusable.empty()) GTEST_SKIP() << "cases this user cannot set up:" << unusable;
}

TEST(FileIO, MissingDirectoryIsAnError) {
    TempDir dir;
    EXPECT_EQ(fileio::WriteAtomically(dir.File("none/x"), "x"), ENOENT);
    std::string out;
    EXPECT_EQ(fileio::ReadAll(dir.File("none/x"), out), ENOENT);
}

// Opening a named pipe for reading normally waits for a writer, and none ever comes here. A
// ReadAll that blocked would hang this test rather than fail it, and one that read /dev/zero
// without a limit would never finish.
TEST(FileIO, ReadsRegularFilesOnlyWithoutEverBlocking) {
    TempDir dir;
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = dir.File("big");
    {
        std::ofstream(big) << "";
        std::filesystem::resize_file(big, 5 * 1024 * 1024);  // sparse: no 5 MB written
    }
    WriteBytes(dir.File("small"), "abc");
    // The limit is inclusive: three bytes pass with a limit of 3 and give EFBIG with 2.
    struct Case { const char* name; std::string path; std::size_t limit; int error; };
    const Case cases[] = {
        {"named pipe, no writer", fifo, fileio::kNoLimit, fileio::kNotRegularFile},
        {"device that never ends", "/dev/zero", fileio::kNoLimit, fileio::kNotRegularFile},
        {"directory", dir.Path(), fileio::kNoLimit, EISDIR},
        {"larger than the limit", big, 4 * 1024 * 1024, EFBIG},
        {"at the limit", dir.File("small"), 3, 0},
        {"one past the limit", dir.File("small"), 2, EFBIG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting with old text shows that ReadAll empties the output on failure too, so a caller
        // does not mistake earlier content for the file's.
        std::string out = "left over";
        EXPECT_EQ(fileio::ReadAll(c.path, out, c.limit), c.error);
        EXPECT_EQ(out, c.error == 0 ? "abc" : "");
    }
}

TEST(FileIO, TargetsThatAreNoRegularFilesAreNamedForWhatTheyAre) {
    // A write that reached /dev/full would fail with ENOSPC. Getting kNotRegularFile instead shows
    // that the target's type is checked before any data goes out.
    EXPECT_EQ(fileio::WriteAtomically("/dev/full", "x"), fileio::kNotRegularFile);
    EXPECT_EQ(fileio::CheckWriteTarget("/dev/full"), fileio::kNotRegularFile);
    EXPECT_EQ(fileio::DescribeError(fileio::kNotRegularFile),
              "Das Ziel ist keine gewöhnliche Datei (etwa ein Gerät oder eine benannte Pipe)");
    EXPECT_EQ(fileio::DescribeError(fileio::kDanglingLink), "Das Ziel ist eine Verknüpfung, die ins Leere zeigt");
    EXPECT_EQ(fileio::DescribeError(fileio::kForeignLink),
              "Das Ziel ist eine Verknüpfung, die ein anderer Benutzer in einem gemeinsam genutzten Verzeichnis "
              "angelegt hat; ihr wird nicht gefolgt");
    TempDir dir;
    EXPECT_EQ(fileio::WriteAtomically(dir.Path(), "x"), EISDIR);
}

// Only names made of a dot, the target's name, ".velkoran-" and six characters may be cleaned up.
// "Ab3dE9" has six and goes; "toolong" has seven and stays, as does the leftover that carries
// another target's name.
TEST(FileIO, AWriteRemovesWhatAKilledWriteOfTheSameTargetLeft) {
    TempDir dir;
    const std::string target = dir.File("liste.txt");
    WriteBytes(dir.File(".liste.txt.velkoran-Ab3dE9"), "half a list");  // ours, left by a killed write
    WriteBytes(dir.File(".liste.txt.backup"), "the user's own");           // the same length, not ours
    WriteBytes(dir.File(".liste.txt.velkoran-toolong"), "not our pattern");
    WriteBytes(dir.File(".andere.txt.velkoran-Ab3dE9"), "another target's");
    ASSERT_EQ(fileio::WriteAtomically(target, "whole list"), 0);
    EXPECT_EQ(ReadBytes(target), "whole list");
    EXPECT_EQ(FileNamesIn(dir.Path()), (std::vector<std::string>{".andere.txt.velkoran-Ab3dE9", ".liste.txt.backup",
                                                                  ".liste.txt.velkoran-toolong", "liste.txt"}));
}

TEST(FileIO, NewFilesGetTheUmaskAndNothingIsLeftBeside) {
    TempDir dir;
    // With umask 022 a new file's 0666 becomes 0644. It is checked for both ways of creating a
    // file, with and without the demand that it be new, since a private temporary mode such as
    // 0600 must not remain on either.
    const mode_t old = umask(022);
    ASSERT_EQ(fileio::WriteAtomically(dir.File("neu"), "x", true), 0);
    ASSERT_EQ(fileio::WriteAtomically(dir.File("neu2"), "y"), 0);
    umask(old);
    EXPECT_EQ(ModeOf(dir.File("neu")), 0644u);
    EXPECT_EQ(ModeOf(dir.File("neu2")), 0644u);
    EXPECT_EQ(FileNamesIn(dir.Path()), (std::vector<std::string>{"neu", "neu2"}));
}

// The rename is the last step; when it fails, the temporary file must go
// too. A target that is a mount point (a file bind-mounted over it) refuses
// the rename with EBUSY, after every check before it passed.
TEST(FileIO, AWriteWhoseRenameFailsLeavesNothingBeside) {
    TempDir dir;
    const std::string target = dir.File("liste.txt");
    const std::string source = dir.File("quelle.txt");
    WriteBytes(target, "old list");
    WriteBytes(source, "mounted");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // In a mount namespace of its own, so nothing outside sees the mount.
        const bool root = geteuid() == 0;
        if ((root ? unshare(CLONE_NEWNS) : unshare(CLONE_NEWUSER | CLONE_NEWNS)) != 0) _exit(77);
        if (!root && (!WriteWhole("/proc/self/setgroups", "deny") ||
                      !WriteWhole("/proc/self/uid_map", "0 " + std::to_string(getuid()) + " 1"))) {
            _exit(77);
        }
        // Without private propagation the bind mount below could appear outside the child and stay
        // in the way of the parent's checks.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(77);
        if (mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) _exit(77);
        const int err = fileio::WriteAtomically(target, "new list");
        const std::vector<std::string> left = FileNamesIn(dir.Path());
        const bool clean = left == std::vector<std::string>{"liste.txt", "quelle.txt"};
        // Exit status 0 means EBUSY and no leftover, 1 means either went wrong, and 77 is kept for
        // a machine that refuses the mounts, which the parent turns into a skip.
        _exit(err == EBUSY && clean ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the rename failed with another error, or a temporary file stayed";
    EXPECT_EQ(FileNamesIn(dir.Path()), (std::vector<std::string>{"liste.txt", "quelle.txt"}));
    // The bind mount is visible only inside the child's namespace, so the parent sees the real
    // file beneath it, which the failed write must not have changed.
    EXPECT_EQ(ReadBytes(target), "old list");
}

}  // namespace
