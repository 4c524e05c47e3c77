// The user interface of a command run started from a desktop without a terminal: the Qt boxes and
// windows, with the Qt application made when the first of them is needed, so that a command that
// shows nothing never talks to the display.
#pragma once

#include "quillon/window/QtUserInterface.h"

#include <memory>

class QApplication;

class DesktopUserInterface : public platform::UserInterface {
public:
    DesktopUserInterface();
    ~DesktopUserInterface() override;
    DesktopUserInterface(const DesktopUserInterface&) = delete;
    DesktopUserInterface& operator=(const DesktopUserInterface&) = delete;

    platform::Answer messageBox(const platform::MessageBoxRequest& request) override;
    void beep(platform::Icon kind) override;
    std::unique_ptr<platform::ProgressWindow> openProgress(void* owner, std::string_view title) override;
    std::unique_ptr<platform::ConsoleWindow> openConsole(std::string_view title) override;
    std::unique_ptr<platform::Notice> showNotice(std::string_view text) override;
    std::optional<std::string> pickFolder(void* owner, std::string_view title, std::string_view initialDirectory,
                                          bool allowNewFolder) override;
    void pumpEvents() override;
    void enableControl(void* window, int controlId, bool enable) override;

private:
    QtUserInterface& qt();

    std::unique_ptr<QApplication> m_application;
    QtUserInterface m_qt;
};

/// Installs the desktop user interface for a command run when a desktop started it without a
/// terminal and nobody takes its streams; otherwise leaves the terminal's in force.
class CommandBoxes {
public:
    CommandBoxes();
    ~CommandBoxes();
    CommandBoxes(const CommandBoxes&) = delete;
    CommandBoxes& operator=(const CommandBoxes&) = delete;

private:
    std::unique_ptr<DesktopUserInterface> m_desktop;
    platform::UserInterface* m_previous = nullptr;
};
