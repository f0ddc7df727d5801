#include "plugins/DynamicLibrary.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <link.h>
#endif

namespace dynlib {

#ifdef _WIN32

Handle Open(const std::string& path) {
    // No error box for a damaged file; the library's own dependencies are
    // searched beside it, not beside the program.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    SetErrorMode(oldMode);
    return reinterpret_cast<Handle>(module);
}

void* Symbol(Handle library, const char* name) {
    if (library == nullptr) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void Close(Handle library) {
    if (library != nullptr) FreeLibrary(static_cast<HMODULE>(library));
}

std::string LastError() { return "Fehler " + std::to_string(GetLastError()); }

std::string PathOf(Handle library) {
    char buffer[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameA(static_cast<HMODULE>(library), buffer, MAX_PATH);
    return n == 0 || n >= MAX_PATH ? std::string() : std::string(buffer, n);
}

#else

Handle Open(const std::string& path) {
    // Every reference resolved now, as the Windows loader does: a library
    // with a missing symbol fails here instead of at some later call.
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* Symbol(Handle library, const char* name) {
    if (library == nullptr) return nullptr;
    return dlsym(library, name);
}

void Close(Handle library) {
    if (library != nullptr) dlclose(library);
}

std::string LastError() {
    const char* error = dlerror();
    return error != nullptr ? error : std::string();
}

std::string PathOf(Handle library) {
    link_map* map = nullptr;
    if (library == nullptr || dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr ||
        map->l_name == nullptr) {
        return {};
    }
    return map->l_name;
}

#endif

}  // namespace dynlib
