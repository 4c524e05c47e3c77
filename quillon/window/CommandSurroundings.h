// Where a command run's boxes go. A command started from a desktop (a launcher, a file manager) has
// no terminal and nobody reads its streams: its boxes must reach the user as windows. Started from a
// terminal, or with its output taken by the caller, it keeps the terminal's boxes and streams.
#pragma once

/// What a standard stream of the caller leads to.
enum class StreamKind {
    None,       ///< closed, or a device such as /dev/null or a terminal
    Taken,      ///< a pipe, a file or a socket: the caller (or a script) reads what is written
    SessionLog, ///< the desktop session's own log (the journal stream, ~/.xsession-errors): nobody reads it
};

/// The facts that decide.
struct CommandSurroundings {
    bool terminal = false; ///< the process has a controlling terminal
    bool display = false;  ///< a display that a person looks at is named
    StreamKind output = StreamKind::None;
    StreamKind error = StreamKind::None;
};

/// True when the boxes of a command run are shown as windows.
bool BoxesAsWindows(const CommandSurroundings& surroundings);

/// What the stream open as `fd` leads to (-1: none).
StreamKind KindOfStream(int fd);

/// The facts of this process, from the streams it started with (before "STDERR.OUT" took them).
CommandSurroundings ProbeCommandSurroundings();
