// Runs the real quillon program for a test: no terminal, a given working directory, the boxes it
// shows (which go to its original standard output and error, here one pipe) and its STDERR.OUT
// collected.
#pragma once

#include <string>
#include <vector>

namespace quillontest {

struct QuillonResult {
    int exitCode = -1;     ///< the process's exit status (0-255), or -1 when it did not exit normally
    std::string boxes;     ///< what the user would have seen: message boxes, as the terminal prints them
    std::string stderrOut; ///< the content of STDERR.OUT afterwards
};

/// Where a run's standard input comes from and its standard output goes, as a script redirects them.
struct QuillonStreams {
    std::string inputFile = "/dev/null"; ///< standard input
    std::string outputFile;              ///< standard output; empty: the pipe of `boxes`
};

/// Runs `quillon args...` in `workDirectory` (native), in a new session without a terminal, with the
/// environment of the test process; through `launcher` (a program and its arguments, such as setpriv)
/// when one is given.
QuillonResult RunQuillon(const std::vector<std::string>& args, const std::string& workDirectory,
                         const QuillonStreams& streams = {}, const std::vector<std::string>& launcher = {});

/// The exit status that a result code leaves (its low eight bits).
inline int ExitStatusOf(int code) {
    return code & 0xFF;
}

} // namespace quillontest
