// The desktop's user interface for command runs.
#include "quillon/window/DesktopUserInterface.h"

#include "quillon/window/CommandSurroundings.h"

#include <QApplication>

DesktopUserInterface::DesktopUserInterface() = default;
// The destructor is defined here, where QApplication is a complete type, so the unique_ptr can
// delete it.
DesktopUserInterface::~DesktopUserInterface() = default;

QtUserInterface& DesktopUserInterface::qt() {
    // These are static because QApplication keeps the argc and argv it is given for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "quillon";
    static char* argv[] = {name, nullptr};
    // An application is made only when none exists; if one exists already it is used, and
    // m_application stays empty.
    if (!QApplication::instance())
        m_application = std::make_unique<QApplication>(argc, argv);
    return m_qt;
}

platform::Answer DesktopUserInterface::messageBox(const platform::MessageBoxRequest& request) {
    return qt().messageBox(request);
}

void DesktopUserInterface::beep(platform::Icon kind) {
    qt().beep(kind);
}

std::unique_ptr<platform::ProgressWindow> DesktopUserInterface::openProgress(void* owner, std::string_view title) {
    return qt().openProgress(owner, title);
}

std::unique_ptr<platform::ConsoleWindow> DesktopUserInterface::openConsole(std::string_view title) {
    return qt().openConsole(title);
}

std::unique_ptr<platform::Notice> DesktopUserInterface::showNotice(std::string_view text) {
    return qt().showNotice(text);
}

std::optional<std::string> DesktopUserInterface::pickFolder(void* owner, std::string_view title,
                                                           std::string_view initialDirectory, bool allowNewFolder) {
    return qt().pickFolder(owner, title, initialDirectory, allowNewFolder);
}

void DesktopUserInterface::pumpEvents() {
    // This does nothing before an application exists, so pumping events never brings up the
    // display.
    if (QApplication::instance())
        m_qt.pumpEvents();
}

void DesktopUserInterface::enableControl(void* window, int controlId, bool enable) {
    // As with pumpEvents, nothing happens before an application exists.
    if (QApplication::instance())
        m_qt.enableControl(window, controlId, enable);
}

CommandBoxes::CommandBoxes() {
    // The surroundings are probed once; when boxes should not be windows, the terminal's interface
    // stays and m_desktop stays null.
    if (!BoxesAsWindows(ProbeCommandSurroundings()))
        return;
    m_desktop = std::make_unique<DesktopUserInterface>();
    // The interface that was in force is kept so the destructor can put it back.
    m_previous = platform::setUserInterface(m_desktop.get());
}

CommandBoxes::~CommandBoxes() {
    // Only an object that installed its interface restores the one before it.
    if (m_desktop)
        platform::setUserInterface(m_previous);
}
