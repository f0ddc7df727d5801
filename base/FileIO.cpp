#include "base/FileIO.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fileio {
namespace {

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// As the kernel's protected_symlinks rule, whatever that setting says: in a
// sticky folder anyone may write (/tmp), a link is followed only when it
// belongs to this user or to the folder's owner, so that another user cannot
// send the program's file into a place of their choosing.
bool IsForeignLinkInSharedDirectory(const std::string& link, const struct stat& linkStat) {
    struct stat dir {};
    if (stat(DirectoryOf(link).c_str(), &dir) != 0) return false;
    const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
    return shared && linkStat.st_uid != geteuid() && linkStat.st_uid != dir.st_uid;
}

// The file a write of `path` goes to: the path itself, or the file its
// symbolic links lead to, so that the rename replaces that file and the links
// stay. A link is followed only to an existing file (kDanglingLink), and not
// when it is another user's link in a shared folder (kForeignLink).
int ResolveTarget(const std::string& path, std::string& target) {
    // The kernel's own limit on links in one lookup.
    constexpr int kMaxLinks = 40;
    target = path;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (lstat(target.c_str(), &st) != 0) {
            const int err = errno;
            // A missing file is one to create, unless a link names it.
            if (links == 0) return err == ENOENT ? 0 : err;
            return err == ENOENT || err == ENOTDIR ? kDanglingLink : err;
        }
        if (!S_ISLNK(st.st_mode)) return 0;
        if (links == kMaxLinks) return ELOOP;
        if (IsForeignLinkInSharedDirectory(target, st)) return kForeignLink;
        char text[PATH_MAX];
        const ssize_t n = readlink(target.c_str(), text, sizeof text);
        if (n < 0) return errno;
        if (n == 0 || static_cast<std::size_t>(n) == sizeof text) return ENAMETOOLONG;
        const std::string next(text, static_cast<std::size_t>(n));
        target = next.front() == '/' ? next : DirectoryOf(target) + "/" + next;
    }
}

// What a write of `path` would refuse whatever the user answers: a link it
// does not follow, a target that is no regular file or may not be written.
// `target` is the file the write goes to and `st` its state when `exists`.
int CheckTarget(const std::string& path, std::string& target, struct stat& st, bool& exists) {
    exists = false;
    if (const int err = ResolveTarget(path, target)) return err;
    exists = stat(target.c_str(), &st) == 0;
    if (!exists) return 0;
    if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
    return IsWritable(target) ? 0 : EACCES;
}

int WriteAllTo(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Writes all of `bytes` at `offset`; one call unless the kernel writes less.
int WriteAllAt(int fd, std::string_view bytes, off_t offset) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Makes sure that `bytes` fit the file before any old byte changes, so that
// a full disk or a size limit fails the write while the old file is still
// whole; the file keeps its length meanwhile. `head` is what is left to write
// from the start.
int ReserveRoom(int fd, std::string_view bytes, off_t oldSize, std::string_view& head) {
    head = bytes;
    const auto size = static_cast<off_t>(bytes.size());
    // A write stops at the process's file size limit, and a reservation
    // beyond the end (KEEP_SIZE) does not meet it on every file system.
    rlimit limit {};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<std::uint64_t>(size) > limit.rlim_cur) {
        return EFBIG;
    }
    if (size == 0) return 0;
    // The whole length, not only the growth: an old file with holes needs
    // blocks for them too.
    if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0) return 0;
    if (errno != EOPNOTSUPP && errno != ENOSYS) return errno;
    if (size <= oldSize) return 0;
    // No reservation on this file system: the part beyond the old end is
    // written and synced first, so that the disk says "full" before an old
    // byte is touched; after a failure the file gets its old length back.
    int err = WriteAllAt(fd, bytes.substr(static_cast<std::size_t>(oldSize)), oldSize);
    if (err == 0 && fdatasync(fd) != 0) err = errno;
    if (err != 0) {
        // Cut back as far as possible; the error to report is the first one.
        [[maybe_unused]] const int cut = ftruncate(fd, oldSize);
        return err;
    }
    head = bytes.substr(0, static_cast<std::size_t>(oldSize));
    return 0;
}

// Overwrites an existing file where no temporary file can be made beside it:
// one write of everything, the length, a sync. Not atomic: a kill in the
// middle leaves the new bytes over the old ones up to some point. A full disk
// leaves the old file whole (ReserveRoom).
int WriteInPlace(const std::string& target, std::string_view bytes) {
    const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = 0;
    struct stat st {};
    std::string_view head;
    if (fstat(fd, &st) != 0) err = errno;
    if (err == 0) err = ReserveRoom(fd, bytes, st.st_size, head);
    if (err == 0) err = WriteAllAt(fd, head, 0);
    if (err == 0 && ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) err = errno;
    if (err == 0 && fsync(fd) != 0) err = errno;
    if (close(fd) != 0 && err == 0) err = errno;
    return err;
}

// The rename lives in the directory, and only a synced directory keeps it.
void SyncDirectory(const std::string& directory) {
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // Some file systems cannot sync a directory; the file itself is synced.
    fsync(fd);
    close(fd);
}

}  // namespace

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

bool IsWritable(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    return access(path.c_str(), W_OK) == 0;
}

int ReadAll(const std::string& path, std::string& out, std::size_t maxBytes) {
    out.clear();
    // O_NONBLOCK: opening a named pipe for reading would wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        const int err = errno;
        close(fd);
        return err;
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
    }
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        close(fd);
        return EFBIG;
    }
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            close(fd);
            out.clear();
            return err;
        }
        if (n == 0) break;
        // A file that grows while it is read is held to the limit too.
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            close(fd);
            out.clear();
            return EFBIG;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return 0;
}

namespace {

// The mode a new file gets: the process's umask applied to 0666.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The hidden name a temporary file of `target` takes beside it, without its
// six random characters: ".NAME.velkoran-", a name no user would give a file.
std::string TemporaryPrefix(const std::string& target) {
    return DirectoryOf(target) + "/." + BaseNameOf(target) + ".velkoran-";
}

// Removes what a killed write of `target` may have left: hidden files named
// ".NAME.velkoran-XXXXXX" beside it that belong to this user.
void RemoveStaleTemporaries(const std::string& target) {
    const std::string directory = DirectoryOf(target);
    const std::string prefix = "." + BaseNameOf(target) + ".velkoran-";
    DIR* dir = opendir(directory.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string path = directory + "/" + name;
        struct stat st {};
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid()) unlink(path.c_str());
    }
    closedir(dir);
}

// A temporary file beside the target, open for writing with mode 0600: an
// unnamed one where the file system can, else a hidden named one.
struct Temporary {
    int fd = -1;
    std::string name;  // empty for an unnamed file
};

int OpenTemporary(const std::string& target, Temporary& temporary) {
    const std::string directory = DirectoryOf(target);
    temporary.fd = open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (temporary.fd >= 0) return 0;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) return errno;
    std::string pattern = TemporaryPrefix(target) + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    temporary.fd = mkostemp(name.data(), O_CLOEXEC);  // mode 0600
    if (temporary.fd < 0) return errno;
    temporary.name = name.data();
    return 0;
}

// Gives an unnamed temporary file a hidden name beside the target, for the
// final rename; the name it gets is one no other write uses.
int NameTemporary(const std::string& target, Temporary& temporary) {
    if (!temporary.name.empty()) return 0;
    const std::string proc = "/proc/self/fd/" + std::to_string(temporary.fd);
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[6] = {};
        if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return EIO;
        std::string name = TemporaryPrefix(target);
        for (unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
        // linkat refuses a name that exists, so no other file is ever replaced.
        if (linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporary.name = name;
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

}  // namespace

int CheckWriteTarget(const std::string& path) {
    std::string target;
    struct stat st {};
    bool exists = false;
    return CheckTarget(path, target, st, exists);
}

std::string TargetDirectory(const std::string& path) {
    std::string target;
    if (ResolveTarget(path, target) != 0) target = path;
    const std::string directory = DirectoryOf(target);
    char resolved[PATH_MAX];
    return realpath(directory.c_str(), resolved) != nullptr ? resolved : directory;
}

int WriteAtomically(const std::string& path, std::string_view bytes, bool mustNotExist, InPlace inPlace,
                    NewFile newFile) {
    std::string target;
    struct stat st {};
    bool exists = false;
    const int refused = CheckTarget(path, target, st, exists);
    if (exists && mustNotExist) return EEXIST;
    if (refused != 0) return refused;

    RemoveStaleTemporaries(target);
    Temporary temporary;
    if (const int err = OpenTemporary(target, temporary)) {
        // A directory the user may not write can still hold files that are
        // theirs: losing the write would cost them their data.
        if ((err == EACCES || err == EPERM) && exists && !mustNotExist && inPlace == InPlace::Allowed) {
            return WriteInPlace(target, bytes);
        }
        return err;
    }

    int err = WriteAllTo(temporary.fd, bytes);
    if (err == 0 && fsync(temporary.fd) != 0) err = errno;
    // The final mode only once the content is complete.
    const mode_t mode = exists ? (st.st_mode & 07777) : newFile == NewFile::Private ? 0600 : NewFileMode();
    if (err == 0 && fchmod(temporary.fd, mode) != 0) err = errno;
    if (err == 0 && mustNotExist) {
        // link() fails when the name appeared meanwhile; rename() would not.
        if (temporary.name.empty()) {
            const std::string proc = "/proc/self/fd/" + std::to_string(temporary.fd);
            if (linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0) err = errno;
        } else {
            if (link(temporary.name.c_str(), target.c_str()) != 0) err = errno;
            unlink(temporary.name.c_str());
        }
        if (close(temporary.fd) != 0 && err == 0) err = errno;
        if (err == 0) SyncDirectory(DirectoryOf(target));
        return err;
    }
    if (err == 0) err = NameTemporary(target, temporary);
    if (close(temporary.fd) != 0 && err == 0) err = errno;
    if (err == 0 && rename(temporary.name.c_str(), target.c_str()) != 0) err = errno;
    if (err != 0) {
        if (!temporary.name.empty()) unlink(temporary.name.c_str());
        return err;
    }
    SyncDirectory(DirectoryOf(target));
    return 0;
}

std::string DescribeError(int error) {
    switch (error) {
        case EACCES:
        case EPERM: return "Zugriff verweigert";
        case EROFS: return "Das Dateisystem ist schreibgeschützt";
        case ENOSPC: return "Kein Speicherplatz mehr auf dem Gerät";
        case EDQUOT: return "Das Speicherkontingent ist erschöpft";
        case ENOENT: return "Datei oder Verzeichnis nicht gefunden";
        case ENOTDIR: return "Ein Teil des Pfades ist kein Verzeichnis";
        case EISDIR: return "Das Ziel ist ein Verzeichnis";
        case EEXIST: return "Die Datei existiert bereits";
        case ENAMETOOLONG: return "Der Dateiname ist zu lang";
        case EMFILE:
        case ENFILE: return "Zu viele offene Dateien";
        case EIO: return "Ein-/Ausgabefehler";
        case EFBIG: return "Die Datei ist zu groß";
        case ELOOP: return "Zu viele symbolische Verknüpfungen (eine Schleife)";
        case EINVAL: return "Ungültiger Wert";
        case kNotRegularFile: return "Das Ziel ist keine gewöhnliche Datei (etwa ein Gerät oder eine benannte Pipe)";
        case kDanglingLink: return "Das Ziel ist eine Verknüpfung, die ins Leere zeigt";
        case kForeignLink:
            return "Das Ziel ist eine Verknüpfung, die ein anderer Benutzer in einem gemeinsam genutzten Verzeichnis "
                   "angelegt hat; ihr wird nicht gefolgt";
        default: return std::string("Fehler ") + std::to_string(error) + " (" + std::strerror(error) + ")";
    }
}

}  // namespace fileio
