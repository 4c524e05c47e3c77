// The library's diagnostics: the error channel named by VESKADELLOG and the debug channel.
#pragma once

#include <string>

namespace veskadel {

/// Formats a message and writes it as "Error:<message>(<last error>)\n" to the error channel: the
/// standard output when VESKADELLOG is "CON", else appended to the file it names; dropped when the
/// variable is empty or unset, or the file cannot be opened. The thread's last error is kept.
void ReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Writes a line for a debugger: to the standard error when VESKADELLOG is "CON", else to the system
/// log at debug level.
void DebugOutput(const std::string& text);

} // namespace veskadel
