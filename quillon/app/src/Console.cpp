// Console window: light cyan on blue where the terminal shows colours.
#include "quillon/app/Console.h"

#include "TavCor_UtilityGeneral10/UtilityGeneral.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The escape code selects bright cyan foreground (96) on blue background (44); 0 resets all
// attributes.
constexpr const char* kLightCyanOnBlue = "\x1b[96;44m";
constexpr const char* kDefaultColours = "\x1b[0m";

bool UserTerminalAttached() {
    // Opens the controlling terminal without adopting one; a process without a terminal fails here
    // and gets no colours.
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool terminal = isatty(fd);
    close(fd);
    return terminal;
}

} // namespace

// Colours need an attached terminal, NO_COLOR unset or empty, and TERM set to anything but "dumb".
// For example, TERM=xterm with NO_COLOR="" gives true.
bool ConsoleColoursWanted(const char* term, const char* noColor, bool terminalAttached) {
    if (!terminalAttached || (noColor && *noColor))
        return false;
    return term && *term && std::strcmp(term, "dumb") != 0;
}

Console::Console(std::string_view title) : m_window(platform::userInterface().openConsole(title)) {
    // When the console cannot be opened, the error is reported and the object stays invalid, so
    // print then writes nothing.
    if (!m_window || !m_window->valid()) {
        ErrorMessageBox("lfConsoleCreate");
        return;
    }
    if (ConsoleColoursWanted(std::getenv("TERM"), std::getenv("NO_COLOR"), UserTerminalAttached())) {
        m_window->write(kLightCyanOnBlue);
        m_coloured = true;
    }
}

Console::~Console() {
    // Resets only when colours were set, so a terminal that never got them keeps its own state.
    if (m_coloured && m_window)
        m_window->write(kDefaultColours);
}

bool Console::valid() const {
    return m_window && m_window->valid();
}

void Console::print(const char* format, ...) {
    if (!valid())
        return;
    va_list arguments;
    va_start(arguments, format);
    va_list measuring;
    // The first pass uses a copy only to measure, since a va_list is spent once read. The buffer
    // holds length characters plus the terminator that vsnprintf writes. A format error (negative
    // length) or empty output writes nothing.
    va_copy(measuring, arguments);
    int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<size_t>(length));
        std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    }
    va_end(arguments);
    if (text.empty())
        return;
    // The console converts to the terminal's code page (850 where lfperrC_IsOEMConverting) itself.
    m_window->write(text);
}
