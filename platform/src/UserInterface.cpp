// The user interface in force: the terminal one until the program or a test installs another.
#include "platform/UserInterface.h"

#include "platform/TerminalUserInterface.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<UserInterface*> g_installed{nullptr};

// Never destroyed: consoles held by other static objects still write through it while the process ends.
UserInterface& TerminalDefault() {
    static TerminalUserInterface* terminal = new TerminalUserInterface;
    return *terminal;
}

} // namespace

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

UserInterface* setUserInterface(UserInterface* implementation) {
    return g_installed.exchange(implementation);
}

} // namespace platform
