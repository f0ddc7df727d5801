#pragma once
// The templates: named patterns, kept in section "Vorlagen" of the settings
// file as numbered pairs Name1/Muster1, Name2/Muster2, ... without gaps and
// without a count. Free of any window: the pattern editor and the command
// line both use it.

#include <cstddef>
#include <string>
#include <vector>

#include "base/SettingsFile.h"

inline constexpr const char* kSectionTemplates = "Vorlagen";

// A name or pattern holds at most 899 characters (buffer 900).
inline constexpr std::size_t kTemplateCapacity = 899;

// The value a missing "Name%d" reads as; it ends the list. A template of
// that very name would hide itself and all after it, so none may have it.
inline constexpr const char* kMissingTemplateName = "ERROR";

struct PatternTemplate {
    std::string name;     // Windows-1252
    std::string pattern;  // Windows-1252, in the pattern language
    // A template of a UTF-8 settings file whose name or pattern holds a
    // character Windows-1252 lacks: no window or list shows it, but it keeps
    // its place among the others and is written back byte for byte, so that
    // neither it nor its number is lost.
    bool kept = false;
    std::string fileName{};     // kept templates: the values as the file holds them
    std::string filePattern{};
};

// Whether the template can be shown and chosen (it is not a kept one).
inline bool IsShown(const PatternTemplate& t) { return !t.kept; }

// Reads the templates from Name1 upward until the first name that reads as
// "ERROR" (a missing key); a pattern is read only for a name that was found.
// One pass over the file, however many templates it holds.
std::vector<PatternTemplate> ReadTemplates(const std::string& path);
std::vector<PatternTemplate> ReadTemplates(const settings::Document& file);

// Writes the list as pairs numbered from 1 (name, then pattern, template
// after template) and removes the pairs of every number above the list up
// to `loadedCount`, the number read when the list was loaded. Keys above
// that were never read stay. Kept templates are written back as they were
// read. One pass and one atomic replace; 0 or the errno of the failure
// (EINVAL when a text cannot be stored).
int WriteTemplates(const std::string& path, const std::vector<PatternTemplate>& templates,
                   std::size_t loadedCount);

// Names and patterns compare equal ignoring the case of the letters a to z
// only (umlauts keep their case).
bool SameIgnoringCase(const std::string& a, const std::string& b);

// The first shown template with exactly this name, or null.
const PatternTemplate* FindTemplate(const std::vector<PatternTemplate>& templates, const std::string& name);
