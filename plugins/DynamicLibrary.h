#pragma once
// Loading shared libraries and finding their exported functions: dlopen,
// dlsym and dlclose here, LoadLibraryA, GetProcAddress and FreeLibrary
// under _WIN32.

#include <string>

namespace dynlib {

using Handle = void*;

// Loads the library at `path` (a full path); null when it does not load.
Handle Open(const std::string& path);

// The address of the exported symbol `name`, or null.
void* Symbol(Handle library, const char* name);

void Close(Handle library);

// Why the last Open failed, as the system says it.
std::string LastError();

// The full file path of a loaded library, or empty.
std::string PathOf(Handle library);

}  // namespace dynlib
