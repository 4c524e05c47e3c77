// Redirection of standard output and standard error into "STDERR.OUT" in the working directory, so a
// command's diagnostics stay with the installation while message boxes still reach the user.
#pragma once

/// Name of the file that receives standard output and standard error.
inline constexpr const char* kStandardStreamsFile = "STDERR.OUT";

/// Creates "STDERR.OUT" afresh in the working directory and makes standard output and standard error
/// write into it. False (with the thread's last error set) when the file cannot be created; the
/// streams then stay as they were.
bool RedirectStandardStreams();
