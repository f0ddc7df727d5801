#pragma once
// The templates of PluginHost.h.

#include <exception>
#include <type_traits>
#include <utility>

#include "plugins/PluginEntries.h"
#include "plugins/sdk/velkoran_plugin.h"

namespace plugin_detail {

// A value as the interface passes it. Whatever type the caller holds, the
// plug-in is called through the exact function type it was built with.
template <typename T>
auto AsPluginArgument(T value) {
    if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        return value;
    } else if constexpr (std::is_null_pointer_v<T>) {
        return static_cast<void*>(nullptr);
    } else if constexpr (std::is_same_v<T, VelkoranStrengthQuery>) {
        return value;  // the one function the program hands over, typed as the header declares it
    } else if constexpr (std::is_pointer_v<T>) {
        static_assert(!std::is_function_v<std::remove_pointer_t<T>>, "plug-ins take no function pointers");
        return const_cast<void*>(static_cast<const void*>(value));
    } else {
        static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "plug-ins take texts, addresses and numbers");
        return static_cast<std::int32_t>(value);
    }
}

// Counts a call into a plug-in for as long as it runs. The plug-in may make
// the host unload every library meanwhile (by closing the main window); the
// host then releases them when the outermost call has returned, not while
// the plug-in's code is still on the stack.
class CallInProgress {
public:
    CallInProgress();
    ~CallInProgress();
    CallInProgress(const CallInProgress&) = delete;
    CallInProgress& operator=(const CallInProgress&) = delete;
};

// Tells on standard error, when VELKORAN_PLUGIN_DEBUG is 1, that `entry` of
// `library` ended with an exception; `what` is its text, null when it was
// no std::exception.
void ReportException(dynlib::Handle library, const char* entry, const char* what);

template <typename Result, typename... Args>
using EntryPoint = Result(VELKORAN_PLUGIN_CALL*)(decltype(AsPluginArgument(std::declval<Args>()))...);

}  // namespace plugin_detail

template <typename Result, typename... Args>
bool CallPluginEntry(dynlib::Handle library, const char* entry, PluginResult<Result> result, Args... args) {
    void* address = dynlib::Symbol(library, entry);
    if (address == nullptr) return false;
    const auto function = reinterpret_cast<plugin_detail::EntryPoint<Result, Args...>>(address);
    // Outlives the handler too: a plug-in's exception is destroyed with code of its own.
    const plugin_detail::CallInProgress inProgress;
    try {
        const Result value = function(plugin_detail::AsPluginArgument(args)...);
        if (result.target != nullptr) *result.target = value;
        return true;
    } catch (const std::exception& error) {
        // A plug-in's exception is its own fault; the program goes on.
        plugin_detail::ReportException(library, entry, error.what());
        return false;
    } catch (...) {
        plugin_detail::ReportException(library, entry, nullptr);
        return false;
    }
}

template <typename... Args>
bool CallPluginEntry(dynlib::Handle library, const char* entry, Args... args) {
    void* address = dynlib::Symbol(library, entry);
    if (address == nullptr) return false;
    const auto function = reinterpret_cast<plugin_detail::EntryPoint<void, Args...>>(address);
    const plugin_detail::CallInProgress inProgress;
    try {
        function(plugin_detail::AsPluginArgument(args)...);
        return true;
    } catch (const std::exception& error) {
        plugin_detail::ReportException(library, entry, error.what());
        return false;
    } catch (...) {
        plugin_detail::ReportException(library, entry, nullptr);
        return false;
    }
}

template <typename... Args>
void CallPlugins(const char* entry, Args... args) {
    if (PluginsDisabled) return;
    for (int i = 0; i < PluginTable.count; ++i) CallPluginEntry(PluginTable.handles[i], entry, args...);
}

// The typed calls: the plug-in is called through the type the kit's header
// declares for the entry point, so arguments that do not fit its prototype
// do not compile.
template <typename Function, typename Result, typename... Args>
bool CallPluginEntry(dynlib::Handle library, PluginEntry<Function> entry, PluginResult<Result> result,
                     Args... args) {
    static_assert(std::is_same_v<Result, decltype(std::declval<Function>()(std::declval<Args>()...))>,
                  "the result goes where the entry point's result type goes");
    void* address = dynlib::Symbol(library, entry.name);
    if (address == nullptr) return false;
    const auto function = reinterpret_cast<Function>(address);
    const plugin_detail::CallInProgress inProgress;
    try {
        const Result value = function(args...);
        if (result.target != nullptr) *result.target = value;
        return true;
    } catch (const std::exception& error) {
        plugin_detail::ReportException(library, entry.name, error.what());
        return false;
    } catch (...) {
        plugin_detail::ReportException(library, entry.name, nullptr);
        return false;
    }
}

template <typename Function, typename... Args>
bool CallPluginEntry(dynlib::Handle library, PluginEntry<Function> entry, Args... args) {
    void* address = dynlib::Symbol(library, entry.name);
    if (address == nullptr) return false;
    const auto function = reinterpret_cast<Function>(address);
    const plugin_detail::CallInProgress inProgress;
    try {
        function(args...);
        return true;
    } catch (const std::exception& error) {
        plugin_detail::ReportException(library, entry.name, error.what());
        return false;
    } catch (...) {
        plugin_detail::ReportException(library, entry.name, nullptr);
        return false;
    }
}

template <typename Function, typename... Args>
void CallPlugins(PluginEntry<Function> entry, Args... args) {
    if (PluginsDisabled) return;
    for (int i = 0; i < PluginTable.count; ++i) CallPluginEntry(PluginTable.handles[i], entry, args...);
}

template <typename Function>
bool PluginExports(dynlib::Handle library, PluginEntry<Function> entry) {
    return PluginExports(library, entry.name);
}
