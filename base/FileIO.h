#pragma once
// Whole-file reads and crash-safe whole-file writes. Results are errno values
// (0 on success) so that callers can name the cause in their own messages.

#include <cstddef>
#include <string>
#include <string_view>

namespace fileio {

inline constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

bool Exists(const std::string& path);

// True when the file exists and may be changed: someone holds a write bit on
// it (a file without any is read-only to the program) and the process has
// write access. Root passes access(2) on any file, so the mode bits alone
// decide there.
bool IsWritable(const std::string& path);

// A target that is no regular file (a device, a named pipe, a socket): the
// program reads and replaces regular files only. Not an errno value.
inline constexpr int kNotRegularFile = -1;

// Symbolic links a write does not follow; not errno values either. A link
// that leads to no existing file: following it would create a file where the
// link points, unasked. Another user's link in a sticky folder that anyone
// may write (such as /tmp), unless that user owns the folder: it could send
// the file into that user's reach (the kernel's protected_symlinks rule).
inline constexpr int kDanglingLink = -2;
inline constexpr int kForeignLink = -3;

// What every caller asks before the overwrite question: 0 when a write of
// `path` may go ahead, else the reason it would be refused whatever the
// answer: kDanglingLink, kForeignLink, ELOOP for a loop of links, EISDIR or
// kNotRegularFile for a target that is no regular file, EACCES for a file
// that may not be written, or the errno of a path or link that cannot be
// looked up (ENOTDIR, EACCES, ENAMETOOLONG). A link to an existing regular
// file passes, and Exists() is true for it, so the question is asked for it
// as for the file itself. A missing target passes: whether its directory
// takes it shows only when it is written.
int CheckWriteTarget(const std::string& path);

// The directory a write of `path` puts its file in (where a followed link
// leads), as an absolute path where it can be resolved; for messages.
std::string TargetDirectory(const std::string& path);

// Reads the whole file; returns 0 or the errno of the failure. Only a
// regular file is read (kNotRegularFile otherwise, EISDIR for a directory),
// and the open never blocks, so a named pipe cannot hang the program; a file
// larger than `maxBytes` is not read at all (EFBIG).
int ReadAll(const std::string& path, std::string& out, std::size_t maxBytes = kNoLimit);

// Whether a write may overwrite an existing file in place when its directory
// refuses a new file (see WriteAtomically). A settings file is better
// overwritten than lost; a password list is better refused, so that the user
// saves it elsewhere.
enum class InPlace { Allowed, Refused };

// Replaces the file's content with `bytes` without ever leaving a partial
// file: writes an unnamed temporary file beside it (O_TMPFILE, mode 0600),
// flushes it to disk, and gives it a name only to rename it over the target,
// so a write killed half-way leaves nothing behind. Where the file system
// has no unnamed files, a hidden ".NAME.velkoran-XXXXXX" file (mode 0600)
// stands in; such files left by a killed write are removed at the next write
// of the same target. An existing target must be a writable regular file
// (EACCES, EISDIR or kNotRegularFile otherwise) and keeps its permission
// bits; a symbolic link is followed, not replaced, under the rules of
// CheckWriteTarget (kDanglingLink, kForeignLink otherwise). With
// `mustNotExist`, an existing target fails with EEXIST. Once the new file
// has its name, the directory is synced too, so that a finished write
// survives a power cut.
//
// Where the directory refuses a new file (EACCES, EPERM) but the existing
// target may be written, InPlace::Allowed overwrites the target in place, and
// that write is NOT safe against a kill: a process killed in the middle of it
// leaves the new bytes over the old ones up to some point, the rest old. It
// is safe against a full disk and the process's file size limit: room for
// the new length is reserved before the first old byte changes, so such a
// failure (ENOSPC, EDQUOT, EFBIG) leaves the old file whole. InPlace::Refused
// returns the directory's refusal instead and leaves the file alone.
//
// A new file gets the mode 0666 less the umask, or 0600 with
// NewFile::Private (for passwords and the code table: no other user may read
// them); an existing file keeps its mode either way.
enum class NewFile { Shared, Private };
int WriteAtomically(const std::string& path, std::string_view bytes, bool mustNotExist = false,
                    InPlace inPlace = InPlace::Allowed, NewFile newFile = NewFile::Shared);

// The reason of a failed file operation in German, for the user.
std::string DescribeError(int error);

}  // namespace fileio
