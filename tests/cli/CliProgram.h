#pragma once
// The command line as the tests start it: which program, and in what
// environment.

#include <cstdlib>
#include <string>
#include <vector>

#include "ProcessRunner.h"

// ctest names the program in the environment; run by hand, the build's own.
inline std::string CliProgram() {
    const char* cli = std::getenv("VELKORAN_CLI");
    return cli != nullptr ? cli : VELKORAN_CLI_PATH;
}

// This process's environment without its locale, and LC_ALL=C, so that
// date and time labels use the ISO formats whatever the caller's locale.
inline std::vector<std::string> CliEnvironment() {
    std::vector<std::string> env;
    for (const std::string& entry : CurrentEnvironment()) {
        if (entry.rfind("LC_", 0) == 0 || entry.rfind("LANG=", 0) == 0 || entry.rfind("LANGUAGE=", 0) == 0) continue;
        env.push_back(entry);
    }
    env.push_back("LC_ALL=C");
    return env;
}
