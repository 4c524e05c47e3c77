// The trace log of the transport and removal operations, switched on by distributeFilesLogFile.
#pragma once

#include <string_view>

namespace veskadel {

/// Switches the trace on and selects its destination: null or empty keeps it silent, "stdout" the
/// standard output, anything else a file that every line is appended to. A file path of 260 or more
/// characters is refused (said on the standard error) and the trace stays silent.
void SelectTraceDestination(const char* destination);

/// Formats one trace line and writes it while the trace is on. A file destination is opened, written
/// and closed for every line, so each line reaches the disk at once; a file that cannot be opened
/// drops the line.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// A pointer or window handle as the trace's "%x" shows it.
unsigned long TraceHandle(const void* pointer);

} // namespace veskadel
