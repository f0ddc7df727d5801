#pragma once
// The test plug-ins built from TestPlugin.cpp, as the tests use them: copied
// into a program directory under the names a test chooses, and the calls
// they log into the file VELKORAN_TEST_PLUGIN_LOG names, one line a call:
// "FILE|entry|arguments...".

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "FileBytes.h"

// Copies the built test plug-in `built` ("PLUGIN1.DLL") into `directory` as
// `name`. A copy, not a link: the loader takes two links to one file for one
// library.
inline void InstallTestPlugin(const std::string& built, const std::string& directory, const std::string& name) {
    std::filesystem::copy_file(std::string(VELKORAN_TEST_PLUGIN_DIR) + "/" + built, directory + "/" + name);
}

// The lines of a call log; none when there is no log.
inline std::vector<std::string> CallLog(const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream in(ReadBytes(log));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// An address as the test plug-ins write it.
inline std::string PointerText(const void* address) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", address);
    return text;
}
