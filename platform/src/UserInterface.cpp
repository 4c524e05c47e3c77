// The user interface in force: the terminal one until the program or a test installs another.
#include "platform/UserInterface.h"

#include "platform/TerminalUserInterface.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<UserInterface*> g_installed{nullptr};

UserInterface& TerminalDefault() {
    static TerminalUserInterface terminal;
    return terminal;
}

} // namespace

UserInterface& userInterface() {
    UserInterface* installed = g_installed.load();
    return installed ? *installed : TerminalDefault();
}

UserInterface* setUserInterface(UserInterface* implementation) {
    return g_installed.exchange(implementation);
}

} // namespace platform
