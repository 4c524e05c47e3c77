// The console/log stream of the store and the utilities: standard error by default, the user
// interface's console window in mode 1. Texts arrive in cp1252.
#include "TavCor_UtilityGeneral10/UtilityGeneral.h"

#include "platform/TerminalCharset.h"
#include "platform/UserInterface.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace {

struct ConsoleStream {
    std::mutex mutex;
    int mode = 0;
    bool consoleOpened = false;
    std::unique_ptr<platform::ConsoleWindow> console;
};

ConsoleStream& Stream() {
    static ConsoleStream stream;
    return stream;
}

bool TerminalUsesCp850() {
    const std::string charset = platform::TerminalCharset();
    return charset == "CP850" || charset == "IBM850";
}

void WriteStandardError(std::string_view text) {
    // Redirected into a file the text stays cp1252, as the product's logs are; a terminal gets its charset.
    if (::isatty(STDERR_FILENO)) {
        const std::string shown = platform::Cp1252ToTerminal(text);
        std::fwrite(shown.data(), 1, shown.size(), stderr);
    } else {
        std::fwrite(text.data(), 1, text.size(), stderr);
    }
    std::fflush(stderr);
}

bool WriteConsoleWindow(ConsoleStream& stream, std::string_view text) {
    if (!stream.consoleOpened) {
        stream.consoleOpened = true;
        stream.console = platform::userInterface().openConsole(ProgramName());
    }
    if (!stream.console || !stream.console->valid())
        return false;
    stream.console->write(text);
    return true;
}

} // namespace

void lfperrC(std::string_view text) {
    ConsoleStream& stream = Stream();
    std::lock_guard lock(stream.mutex);
    if (stream.mode == 1) {
        if (WriteConsoleWindow(stream, text))
            return;
    }
    // Without a console the line still reaches the log instead of being lost.
    WriteStandardError(text);
}

void lf_perror(std::string_view name) {
    const int error = errno;
    std::string line(name);
    line += ": ";
    line += std::strerror(error);
    line += '\n';
    lfperrC(line);
}

void lfperrC_SetMode(int mode) {
    ConsoleStream& stream = Stream();
    std::lock_guard lock(stream.mutex);
    stream.mode = mode;
    if (mode != 1) {
        stream.console.reset();
        stream.consoleOpened = false;
    }
}

bool lfperrC_IsOEMConverting() {
    ConsoleStream& stream = Stream();
    std::lock_guard lock(stream.mutex);
    return stream.mode == 1 && TerminalUsesCp850();
}
