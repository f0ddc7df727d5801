#include "base/FileIO.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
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

// Follows a symbolic link so that the rename replaces the file it names.
std::string ResolveTarget(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr) return resolved;
    // A dangling link: write the file it names.
    const ssize_t n = readlink(path.c_str(), resolved, sizeof resolved - 1);
    if (n <= 0) return path;
    const std::string target(resolved, static_cast<std::size_t>(n));
    return target.front() == '/' ? target : DirectoryOf(path) + "/" + target;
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

// Overwrites an existing file where no temporary file can be made beside it:
// the whole content from the start, then the length, each step checked, and
// the data on disk before it reports success.
int WriteInPlace(const std::string& target, std::string_view bytes) {
    const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = 0;
    std::size_t done = 0;
    while (err == 0 && done < bytes.size()) {
        const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0) {
            if (errno != EINTR) err = errno;
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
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

int ReadAll(const std::string& path, std::string& out) {
    out.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            close(fd);
            return err;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return 0;
}

int WriteAtomically(const std::string& path, std::string_view bytes, bool mustNotExist) {
    const std::string target = ResolveTarget(path);
    struct stat st {};
    const bool exists = stat(target.c_str(), &st) == 0;
    if (exists && mustNotExist) return EEXIST;
    if (exists && !S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : EACCES;
    if (exists && !IsWritable(target)) return EACCES;

    std::string pattern = DirectoryOf(target) + "/." + BaseNameOf(target) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        // A directory the user may not write can still hold files that are
        // theirs: losing the write would cost them their data.
        if ((err == EACCES || err == EPERM) && exists && !mustNotExist) return WriteInPlace(target, bytes);
        return err;
    }

    mode_t mode;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    int err = fchmod(fd, mode) == 0 ? 0 : errno;
    if (err == 0) err = WriteAllTo(fd, bytes);
    if (err == 0 && fsync(fd) != 0) err = errno;
    if (close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && mustNotExist) {
        // link() fails when the name appeared meanwhile; rename() would not.
        if (link(name.data(), target.c_str()) != 0) err = errno;
        unlink(name.data());
        if (err == 0) SyncDirectory(DirectoryOf(target));
        return err;
    }
    if (err == 0 && rename(name.data(), target.c_str()) != 0) err = errno;
    if (err != 0) {
        unlink(name.data());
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
        case EINVAL: return "Ungültiger Wert";
        default: return std::string("Fehler ") + std::to_string(error) + " (" + std::strerror(error) + ")";
    }
}

}  // namespace fileio
