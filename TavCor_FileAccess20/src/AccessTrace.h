// The store's access trace: while getFileAccessTrace() is on, every access to the administration
// and every change is written as one line to standard error ("STDERR.OUT" in command mode).
#pragma once

#include <string_view>

namespace store {

/// Writes "FileAccess: <what>: <result>" when the trace is on.
void TraceAccess(std::string_view what, std::string_view subject, int result);

} // namespace store
