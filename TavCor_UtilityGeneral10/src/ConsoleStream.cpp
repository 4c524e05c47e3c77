// The console/log stream of the store and the utilities: standard error by default, the user
// interface's console window in mode 1. Texts arrive in cp1252.
#include "TavCor_UtilityGeneral10/UtilityGeneral.h"

#include "platform/Encoding.h"
#include "platform/UserInterface.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace {

struct ConsoleStream {
    std::mutex mutex;
    int mode = 0;
    bool consoleOpened = false;
    std::unique_ptr<platform::ConsoleWindow> console;
    int terminal = -2; ///< descriptor of /dev/tty for code page 850 output; -2 not yet opened, -1 none
};

ConsoleStream& Stream() {
    static ConsoleStream stream;
    return stream;
}

/// The character set of the locale that the terminal's programs use (LC_ALL, LC_CTYPE, LANG).
std::string LocaleCharset() {
    const char* locale = nullptr;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            locale = value;
            break;
        }
    }
    if (locale == nullptr)
        return {};
    const char* dot = std::strchr(locale, '.');
    if (dot == nullptr)
        return {};
    std::string charset;
    for (const char* c = dot + 1; *c != '\0' && *c != '@'; ++c)
        if (*c != '-' && *c != '_')
            charset += static_cast<char>(platform::UpperCp1252(static_cast<unsigned char>(*c)));
    return charset;
}

bool TerminalUsesCp850() {
    const std::string charset = LocaleCharset();
    return charset == "CP850" || charset == "IBM850";
}

void WriteAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

void WriteStandardError(std::string_view text) {
    // Redirected into a file the text stays cp1252, as the product's logs are; a terminal gets UTF-8.
    if (::isatty(STDERR_FILENO)) {
        const std::string utf8 = platform::Cp1252ToUtf8(text);
        std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    } else {
        std::fwrite(text.data(), 1, text.size(), stderr);
    }
    std::fflush(stderr);
}

/// Mode 1 output in code page 850 goes to the terminal as raw bytes; false when there is none.
bool WriteCp850Terminal(ConsoleStream& stream, std::string_view text) {
    if (stream.terminal == -2)
        stream.terminal = ::open("/dev/tty", O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (stream.terminal < 0)
        return false;
    std::string converted(text);
    for (char& c : converted)
        c = static_cast<char>(platform::Cp1252ToCp850(static_cast<unsigned char>(c)));
    WriteAll(stream.terminal, converted);
    return true;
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
        if (TerminalUsesCp850() && WriteCp850Terminal(stream, text))
            return;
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
