// The access-trace switch and its lines.
#include "AccessTrace.h"

#include "TavCor_FileAccess20/FileAccessTrace.h"

#include <atomic>
#include <cstdio>

namespace {
// One switch for the whole process, atomic so any thread may read or flip it without a lock; it
// starts off.
std::atomic<bool> g_trace{false};
}

bool getFileAccessTrace() {
    return g_trace.load();
}

void setFileAccessTrace(bool on) {
    g_trace = on;
}

void store::TraceAccess(std::string_view what, std::string_view subject, int result) {
    if (!g_trace.load())
        return;
    // Views are printed by length, since they need not end in a null character: what "open",
    // subject "p", result 0 gives "FileAccess: open <p>: 0".
    std::fprintf(stderr, "FileAccess: %.*s <%.*s>: %d\n", static_cast<int>(what.size()), what.data(),
                 static_cast<int>(subject.size()), subject.data(), result);
}
