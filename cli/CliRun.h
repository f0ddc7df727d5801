#pragma once

#include <string>
#include <vector>

// Exit statuses of velkoran-cli.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFileError = 1;
inline constexpr int kExitBadArguments = 2;
inline constexpr int kExitCancelled = 130;

// Runs velkoran-cli with its arguments (without the program name).
int RunCli(const std::vector<std::string>& args);
