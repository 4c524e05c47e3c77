// The dispatcher: splits the command line, prepares the process and the store, runs one command
// from the command table and gives its result as the exit code.
#pragma once

#include <string_view>

/// At most this many words on a command line.
inline constexpr int kMaxCommandWords = 20;
/// Exit code after the usage text.
inline constexpr int kExitUsage = 22;
/// Exit code when the command line cannot be split.
inline constexpr int kExitUnsplittable = 1;
/// Exit code when the product user of this process cannot be determined.
inline constexpr int kExitNoUser = 3;
/// Result of a project command whose name is longer than 50 characters: "Invalid project name".
inline constexpr int kResultNameTooLong = -8;

/// Runs the command of a raw command line (word 0 the program) and returns the exit code.
int Dispatch(std::string_view commandLine);
