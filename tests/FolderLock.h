#pragma once
// A folder that takes no new file while the lock lives: its write bits go
// for an ordinary user; root passes those, so for root the folder is made
// immutable instead. `locked` says whether it worked (a file system without
// the flag cannot be locked for root).

#include <fcntl.h>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

class FolderLock {
public:
    explicit FolderLock(const std::string& directory)
        : fd_(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ < 0) return;
        if (geteuid() != 0) {
            locked = fchmod(fd_, 0555) == 0;
            return;
        }
        int flags = 0;
        locked = ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0 &&
                 (flags |= FS_IMMUTABLE_FL, ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0);
    }
    ~FolderLock() { Unlock(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    void Unlock() {
        if (fd_ < 0) return;
        int flags = 0;
        if (geteuid() == 0 && ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        fchmod(fd_, 0755);
        close(fd_);
        fd_ = -1;
    }

    bool locked = false;

private:
    int fd_;
};
