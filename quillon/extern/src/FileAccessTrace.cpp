// The access-trace switch: one process-wide flag, safe to read from any thread.
#include "quillon/extern/FileAccessTrace.h"

#include <atomic>

namespace {
std::atomic<bool> g_fileAccessTrace{false};
}

bool getFileAccessTrace() {
    return g_fileAccessTrace.load(std::memory_order_relaxed);
}

void setFileAccessTrace(bool on) {
    g_fileAccessTrace.store(on, std::memory_order_relaxed);
}
