// The error channel and the debug channel.
#include "veskadel/src/ErrorChannel.h"

#include "platform/LastError.h"
#include "platform/ProductPath.h"

#include <syslog.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace veskadel {

namespace {

// A va_list can be consumed only once, so the length is measured on a copy. The text is then
// formatted into a buffer one byte longer for vsnprintf's terminating NUL, and that byte is
// trimmed. A format error (negative length) or empty output gives an empty string.
std::string FormatV(const char* format, va_list arguments) {
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0)
        return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, arguments);
    text.resize(static_cast<size_t>(length));
    return text;
}

bool ChannelIsConsole(const char* channel) {
    return channel && std::strcmp(channel, "CON") == 0;
}

} // namespace

void ReportError(const char* format, ...) {
    // The last error is read before getenv, formatting and file I/O can change it. It is put back
    // at the end so the caller still sees the original error.
    const uint32_t error = platform::GetLastError();
    const char* channel = std::getenv("VESKADELLOG");
    if (!channel || !*channel)
        return;
    va_list arguments;
    va_start(arguments, format);
    const std::string message = FormatV(format, arguments);
    va_end(arguments);
    // For example, "No files found." with last error 2 becomes "Error:No files found.(2)\n".
    const std::string line = "Error:" + message + "(" + std::to_string(static_cast<int>(error)) + ")\n";
    if (ChannelIsConsole(channel)) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    } else if (FILE* file = std::fopen(platform::ToNativePath(channel).c_str(), "a")) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    }
    platform::SetLastError(error);
}

void DebugOutput(const std::string& text) {
    // When VESKADELLOG is unset or names a file, debug text goes to the system log, not the error
    // channel.
    if (ChannelIsConsole(std::getenv("VESKADELLOG"))) {
        std::fputs(text.c_str(), stderr);
        if (text.empty() || text.back() != '\n')
            std::fputc('\n', stderr);
    } else {
        syslog(LOG_DEBUG, "%s", text.c_str());
    }
}

} // namespace veskadel
