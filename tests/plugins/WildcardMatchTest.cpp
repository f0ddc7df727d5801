/*
 * Runs WildcardMatch over two tables of pattern, file name and expected answer. One table holds a
 * single pattern and varies the name; the other varies both, to pin down star and question mark at
 * the edges. Both tests walk their table alike and put the row's name into the failure trace, so a
 * new rule takes just a new row.
 */
#include "plugins/WildcardMatch.h"

#include <gtest/gtest.h>

namespace {

struct MatchCase {
    const char* name;
    const char* pattern;
    const char* file;
    bool matches;
};

// A question mark before the dot may stay empty, so zero, one or two characters fit, but it takes
// no dot: PLUGIN.X.DLL fails. The umlaut row has four UTF-8 bytes for two characters, so counting
// bytes would reject it.
const MatchCase kPluginNames[] = {
    {"no character for the question marks", "PLUGIN??.DLL", "PLUGIN.DLL", true},
    {"one character, lowercase", "PLUGIN??.DLL", "plugin3.dll", true},
    {"two characters", "PLUGIN??.DLL", "PLUGIN12.DLL", true},
    {"mixed case", "PLUGIN??.DLL", "Plugin7.Dll", true},
    {"letters for the question marks", "PLUGIN??.DLL", "PLUGINab.DLL", true},
    {"an umlaut is one character", "PLUGIN??.DLL", "PLUGIN\xC3\xA4\xC3\xB6.DLL", true},
    {"three characters", "PLUGIN??.DLL", "PLUGIN123.DLL", false},
    {"a prefix", "PLUGIN??.DLL", "MYPLUGIN1.DLL", false},
    {"another extension", "PLUGIN??.DLL", "PLUGIN1.DLX", false},
    {"a longer extension", "PLUGIN??.DLL", "PLUGIN1.DLLX", false},
    {"a suffix after the extension", "PLUGIN??.DLL", "PLUGIN1.DLL.bak", false},
    {"no extension", "PLUGIN??.DLL", "PLUGIN1", false},
    {"a question mark takes no dot", "PLUGIN??.DLL", "PLUGIN.X.DLL", false},
    {"two dots", "PLUGIN??.DLL", "PLUGIN..DLL", false},
    {"empty name", "PLUGIN??.DLL", "", false},
};

// Position decides whether a question mark may stay empty: "A?" takes "A", but "?A" does not.
const MatchCase kWildcardRules[] = {
    {"star takes nothing", "A*B", "AB", true},
    {"star takes a run with dots", "A*B", "A.x.yB", true},
    {"star alone takes the empty name", "*", "", true},
    {"star then extension", "*.DLL", "plugin.dll", true},
    {"star needs what follows", "*.DLL", "plugin.dl", false},
    {"question mark at the end takes nothing", "A?", "A", true},
    {"question mark before text must take a character", "?A", "A", false},
    {"question mark takes one character", "?A", "xA", true},
    {"question mark takes only one", "?A", "xyA", false},
    {"question mark alone and the empty name", "?", "", true},
    {"literal characters are not wild", "A.B", "AxB", false},
};

TEST(WildcardMatch, PluginPatternTakesTheNamesWindowsWouldList) {
    for (const auto& c : kPluginNames) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WildcardMatch(c.pattern, c.file), c.matches) << c.file;
    }
}

TEST(WildcardMatch, FollowsTheRulesOfStarAndQuestionMark) {
    for (const auto& c : kWildcardRules) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WildcardMatch(c.pattern, c.file), c.matches) << c.pattern << " / " << c.file;
    }
}

}  // namespace
