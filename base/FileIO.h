#pragma once
// Whole-file reads and crash-safe whole-file writes. Results are errno values
// (0 on success) so that callers can name the cause in their own messages.

#include <string>
#include <string_view>

namespace fileio {

bool Exists(const std::string& path);

// True when the file exists and may be changed: someone holds a write bit on
// it (a file without any is read-only to the program) and the process has
// write access. Root passes access(2) on any file, so the mode bits alone
// decide there.
bool IsWritable(const std::string& path);

// Reads the whole file; returns 0 or the errno of the failure.
int ReadAll(const std::string& path, std::string& out);

// Replaces the file's content with `bytes` without ever leaving a partial
// file: writes a temporary file beside it, flushes it to disk and renames it
// over the target. An existing target must be writable (EACCES otherwise) and
// keeps its permission bits; a symbolic link is followed, not replaced.
// With `mustNotExist`, an existing target fails with EEXIST.
// Once the new file has its name, the directory is synced too, so that a
// finished write survives a power cut. Where the directory refuses a new
// file but the existing target may be written, the target is overwritten in
// place instead (whole, checked and synced, though not atomically).
int WriteAtomically(const std::string& path, std::string_view bytes, bool mustNotExist = false);

// The reason of a failed file operation in German, for the user.
std::string DescribeError(int error);

}  // namespace fileio
