// The user interface of the window face: message boxes, beeps, the progress window, the console
// window, notices and the folder picker as Qt widgets. Installed while the window runs.
#pragma once

#include "platform/UserInterface.h"

class QtUserInterface : public platform::UserInterface {
public:
    platform::Answer messageBox(const platform::MessageBoxRequest& request) override;
    void beep(platform::Icon kind) override;
    std::unique_ptr<platform::ProgressWindow> openProgress(void* owner, std::string_view title) override;
    std::unique_ptr<platform::ConsoleWindow> openConsole(std::string_view title) override;
    std::unique_ptr<platform::Notice> showNotice(std::string_view text) override;
    std::optional<std::string> pickFolder(void* owner, std::string_view title, std::string_view initialDirectory,
                                          bool allowNewFolder) override;
    void pumpEvents() override;
    void enableControl(void* window, int controlId, bool enable) override;
};

/// The property that names a widget's control id, as enableControl() looks it up.
inline constexpr const char* kControlIdProperty = "controlId";
