// Runs a helper program with an argument vector (never through a shell) and collects its output.
#pragma once

#include <string>
#include <vector>

namespace veskadel {

/// The outcome of one run.
struct ProgramResult {
    bool started = false; ///< false when the program could not be started (last error set)
    int exitCode = -1;    ///< the exit status; -1 when it ended through a signal
    std::string output;   ///< standard output and standard error together
};

/// Runs `arguments[0]` (looked up in PATH) with the arguments and waits for it to end.
ProgramResult RunProgram(const std::vector<std::string>& arguments);

} // namespace veskadel
