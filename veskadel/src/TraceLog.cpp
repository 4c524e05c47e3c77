// The process-wide trace state: on or off, and where the lines go.
#include "veskadel/src/TraceLog.h"

#include "platform/FileSystem.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace veskadel {

namespace {

// 259 characters plus the terminator fill 260, so a path of 260 or more characters is refused.
constexpr std::size_t kMaximumLogPath = 259;

enum class Destination { None, StandardOutput, File };

struct TraceState {
    bool enabled = false;
    Destination destination = Destination::None;
    std::string file;
};

// A function-local static, so the state exists from its first use. It starts silent until
// SelectTraceDestination runs.
TraceState& State() {
    static TraceState state;
    return state;
}

/// Appends to the log file, opening and closing it around the write.
void AppendToFile(const std::string& path, std::string_view text) {
    auto file = platform::File::open(path, platform::Access::Write, platform::ShareMode::ShareAll,
                                     platform::Disposition::OpenAlways);
    if (!file)
        return;
    // The write goes at the size measured just before it, not through an append mode. When the
    // size cannot be read (negative), the line is dropped.
    const int64_t end = file->size();
    if (end >= 0)
        file->writeAt(text.data(), text.size(), static_cast<uint64_t>(end));
}

} // namespace

void SelectTraceDestination(const char* destination) {
    TraceState& state = State();
    // The trace is on even when the destination below turns out to be refused. Trace() stays
    // silent while the destination is None. Every call clears the previous destination, so the
    // latest call always wins.
    state.enabled = true;
    state.destination = Destination::None;
    state.file.clear();
    if (!destination || !*destination)
        return;
    if (std::strcmp(destination, "stdout") == 0) {
        state.destination = Destination::StandardOutput;
        return;
    }
    if (std::strlen(destination) > kMaximumLogPath) {
        std::fprintf(stderr, "distributeFilesLogFile: log path longer than %zu characters refused; logging stays off\n",
                     kMaximumLogPath);
        return;
    }
    state.destination = Destination::File;
    state.file = destination;
    // The session marker is written at once, and OpenAlways creates the file when it is missing.
    AppendToFile(state.file, "\n\nNew Logging session:\n\n");
}

void Trace(const char* format, ...) {
    const TraceState& state = State();
    if (!state.enabled || state.destination == Destination::None)
        return;
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    // The first vsnprintf uses up the argument list, so a copy is kept for the second pass. The
    // measuring pass with a null buffer returns the length without the terminator.
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    if (length < 0) {
        va_end(again);
        return;
    }
    // One extra byte for the terminator. For example, "x=%d\n" with 42 measures 5 and allocates 6.
    std::vector<char> line(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(line.data(), line.size(), format, again);
    va_end(again);
    if (state.destination == Destination::StandardOutput) {
        // Only the formatted characters are written, never the terminator. The flush makes each
        // line visible at once.
        std::fwrite(line.data(), 1, static_cast<std::size_t>(length), stdout);
        std::fflush(stdout);
    } else {
        AppendToFile(state.file, std::string_view(line.data(), static_cast<std::size_t>(length)));
    }
}

unsigned long TraceHandle(const void* pointer) {
    // Goes through uintptr_t to get an integer of the pointer's value, which is then shown by the
    // exports' "%lx".
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(pointer));
}

} // namespace veskadel
