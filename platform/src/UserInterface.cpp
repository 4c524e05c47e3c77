// The user interface in force: the terminal one until the program or a test installs another.
#include "platform/UserInterface.h"

#include "platform/TerminalUserInterface.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace platform {

namespace {

// Null means the terminal default. The pointer is not owned here: setUserInterface hands the
// previous one back.
std::atomic<UserInterface*> g_installed{nullptr};

// Never destroyed: consoles held by other static objects still write through it while the process ends.
UserInterface& TerminalDefault() {
    static TerminalUserInterface* terminal = new TerminalUserInterface;
    return *terminal;
}

void WriteAll(int fd, const char* text) noexcept {
    size_t left = std::strlen(text);
    while (left > 0) {
        // Partial writes continue from where they stopped and EINTR is retried. Any other error,
        // or a zero-byte write, gives up silently.
        ssize_t written = ::write(fd, text, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<size_t>(written);
    }
}

} // namespace

void UserInterface::faultBox(const char* caption, const char* text) noexcept {
    // The fault goes to the original standard error when one is known, otherwise to the current
    // one.
    const int fd = OriginalStandardError();
    WriteFaultBox(fd >= 0 ? fd : STDERR_FILENO, caption, text);
}

void WriteFaultBox(int fd, const char* caption, const char* text) noexcept {
    if (fd < 0)
        return;
    WriteAll(fd, "--- ");
    WriteAll(fd, caption);
    // Caption "Setup" and text "Disk full" produce "--- Setup: Error ---", then "Disk full" on its
    // own line.
    WriteAll(fd, ": Error ---\n");
    WriteAll(fd, text);
    WriteAll(fd, "\n");
}

const char* AnswerName(Answer answer) {
    switch (answer) {
    case Answer::Closed:
        return "Closed";
    case Answer::Ok:
        return "Ok";
    case Answer::Cancel:
        return "Cancel";
    case Answer::Abort:
        return "Abort";
    case Answer::Retry:
        return "Retry";
    case Answer::Ignore:
        return "Ignore";
    case Answer::Yes:
        return "Yes";
    case Answer::No:
        return "No";
    }
    // Values outside the enumeration give "?".
    return "?";
}

const char* IconName(Icon icon) {
    switch (icon) {
    case Icon::None:
        return "None";
    case Icon::Error:
        return "Error";
    case Icon::Warning:
        return "Warning";
    case Icon::Information:
        return "Information";
    case Icon::Question:
        return "Question";
    }
    return "?";
}

UserInterface& userInterface() {
    UserInterface* installed = g_installed.load();
    return installed ? *installed : TerminalDefault();
}

// The previous interface is returned so the caller can restore it. Installing null returns to the
// terminal default.
UserInterface* setUserInterface(UserInterface* implementation) {
    return g_installed.exchange(implementation);
}

} // namespace platform
