#pragma once
// The entry points as the host calls them: each by its exported name and the
// function-pointer type the kit's header declares for it. The checks below
// stop the host from building when a prototype in the header and its type
// part ways, and a call whose arguments do not fit the type does not compile
// either: the contract is checked by the compiler, not by hand.

#include <string_view>
#include <type_traits>

#include "VelkoranVersion.h"

#include "plugins/sdk/velkoran_plugin.h"

template <typename Function>
struct PluginEntry {
    const char* name;
};

#define VELKORAN_PLUGIN_ENTRY(entry)                                                                 \
    inline constexpr PluginEntry<Velkoran##entry##Fn> k##entry{"_" #entry};                          \
    static_assert(std::is_same_v<decltype(&_##entry), Velkoran##entry##Fn>,                          \
                  "the kit's type for _" #entry " differs from its prototype")

namespace entry {
VELKORAN_PLUGIN_ENTRY(InformProgrammName);
VELKORAN_PLUGIN_ENTRY(InformProgrammInternalName);
VELKORAN_PLUGIN_ENTRY(InformProgrammVersion);
VELKORAN_PLUGIN_ENTRY(InformProgrammArt);
VELKORAN_PLUGIN_ENTRY(InformPlugInRevision);
VELKORAN_PLUGIN_ENTRY(InformStrengthQuery);
VELKORAN_PLUGIN_ENTRY(InformPassword);
VELKORAN_PLUGIN_ENTRY(GetDLLMenu);
VELKORAN_PLUGIN_ENTRY(DoMenuClick);
VELKORAN_PLUGIN_ENTRY(DoCreate);
VELKORAN_PLUGIN_ENTRY(DoFirstActivate);
VELKORAN_PLUGIN_ENTRY(DoCanClose);
VELKORAN_PLUGIN_ENTRY(DoClose);
VELKORAN_PLUGIN_ENTRY(DoIdentName);
VELKORAN_PLUGIN_ENTRY(DoIdentVersion);
VELKORAN_PLUGIN_ENTRY(DoDesignedFor);
VELKORAN_PLUGIN_ENTRY(DoLicence);
VELKORAN_PLUGIN_ENTRY(DoShowAbout);
}  // namespace entry

#undef VELKORAN_PLUGIN_ENTRY

// The kit tells authors the version the build sets; the two must not part.
static_assert(std::string_view(VELKORAN_PROGRAM_VERSION) == std::string_view(VELKORAN_VERSION),
              "VELKORAN_PROGRAM_VERSION in the kit's header differs from the project's version");
