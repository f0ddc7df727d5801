#pragma once
// File names against a wildcard pattern, by the rules of the Windows file
// search, so that a plug-in's name means the same everywhere.

#include <string_view>

// Whether `name` matches `pattern`. Case is ignored for the ASCII letters.
// "*" matches any run of characters, dots included. "?" matches one
// character other than a dot; at a dot or at the end of the name it
// matches nothing, so "PLUGIN??.DLL" takes "PLUGIN.DLL", "PLUGIN7.DLL" and
// "PLUGIN12.DLL" but not "PLUGIN123.DLL". Names are UTF-8: a character is a
// byte with the continuation bytes after it.
bool WildcardMatch(std::string_view pattern, std::string_view name);
