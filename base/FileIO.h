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
// stands in;
// such files left by a killed write are removed at the next write of the
// same target. An existing target must be a writable regular file (EACCES,
// EISDIR or kNotRegularFile otherwise) and keeps its permission bits; a
// symbolic link is followed, not replaced. With `mustNotExist`, an existing
// target fails with EEXIST. Once the new file has its name, the directory is
// synced too, so that a finished write survives a power cut.
//
// Where the directory refuses a new file (EACCES, EPERM) but the existing
// target may be written, InPlace::Allowed overwrites the target in place, and
// that write is NOT safe against a kill: a process killed in the middle of it
// leaves the new bytes over the old ones up to some point, the rest old. It
// is safe against a full disk and the process's file size limit: room for
// the new length is reserved before the first old byte changes, so such a
// failure (ENOSPC, EDQUOT, EFBIG) leaves the old file whole. InPlace::Refused
// returns the directory's refusal instead and leaves the file alone.
int WriteAtomically(const std::string& path, std::string_view bytes, bool mustNotExist = false,
                    InPlace inPlace = InPlace::Allowed);

// The reason of a failed file operation in German, for the user.
std::string DescribeError(int error);

}  // namespace fileio
