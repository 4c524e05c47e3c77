// The store's access-trace switch.
#include "quillon/extern/FileAccessTrace.h"

#include <atomic>

namespace {
// Holds the process-wide access-trace switch, off at start, readable and settable atomically.
std::atomic<bool> g_trace{false};
}

bool getFileAccessTrace() {
    return g_trace.load();
}

void setFileAccessTrace(bool on) {
    g_trace = on;
}
