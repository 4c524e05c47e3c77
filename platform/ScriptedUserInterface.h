// A user interface for tests: records everything the code under test shows and answers boxes and
// folder pickers from queues that the test fills beforehand.
#pragma once

#include "platform/UserInterface.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// Records every box (the whole request), beep, progress call, console write and notice, in the
/// member lists below and, as one line each, in `events` in the order they happened. Boxes are
/// answered from `answers`; a box asked with an empty queue gets Answer::Closed and is counted in
/// `unansweredBoxes`. Used from one thread, like the interfaces it stands in for.
class ScriptedUserInterface : public UserInterface {
public:
    /// The folder picker's request, as the code under test made it.
    struct FolderRequest {
        std::string title;
        std::string initialDirectory;
        bool allowNewFolder = false;
    };

    std::deque<Answer> answers;                         ///< answers for the coming boxes, front first
    std::deque<std::optional<std::string>> folderPicks; ///< answers for the coming folder pickers
    bool cancelProgress = false;                        ///< progress windows report cancelled() while this is set
    bool consoleFails = false; ///< consoles opened while this is set are invalid and write nothing

    std::vector<MessageBoxRequest> boxes;
    int unansweredBoxes = 0;
    std::vector<Icon> beeps;
    std::vector<std::string> progress;      ///< "open <title>", "title <t>", "heading <h>", "total <n>",
                                            ///< "add <n>", "endless", "close"
    std::vector<std::string> consoleTitles; ///< every console opened, valid or not
    std::vector<std::string> consoleText;   ///< every write to a valid console
    std::vector<std::string> notices;       ///< the text of every notice shown
    int noticesOpen = 0;                    ///< notices shown and not yet destroyed
    std::vector<FolderRequest> folderRequests;
    std::vector<std::string> controlChanges; ///< "enable <id>" / "disable <id>"
    std::vector<std::string> events; ///< everything above, one line per call, in order

    /// All console writes joined.
    std::string consoleOutput() const;

    Answer messageBox(const MessageBoxRequest& request) override;
    /// Recorded like a box with the error icon; this stand-in allocates, as tests may.
    void faultBox(const char* caption, const char* text) noexcept override;
    void beep(Icon kind) override;
    std::unique_ptr<ProgressWindow> openProgress(void* owner, std::string_view title) override;
    std::unique_ptr<ConsoleWindow> openConsole(std::string_view title) override;
    std::unique_ptr<Notice> showNotice(std::string_view text) override;
    std::optional<std::string> pickFolder(void* owner, std::string_view title, std::string_view initialDirectory,
                                          bool allowNewFolder) override;
    void enableControl(void* window, int controlId, bool enable) override;
};

/// Installs a user interface for the scope and puts the previous one back after it.
class ScopedUserInterface {
public:
    explicit ScopedUserInterface(UserInterface& implementation) : m_previous(setUserInterface(&implementation)) {}
    ~ScopedUserInterface() { setUserInterface(m_previous); }
    ScopedUserInterface(const ScopedUserInterface&) = delete;
    ScopedUserInterface& operator=(const ScopedUserInterface&) = delete;

private:
    UserInterface* m_previous;
};

} // namespace platform
