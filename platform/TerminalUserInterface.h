// The user interface of command mode: boxes, questions, progress and the console on the user's
// terminal, even while standard output and standard error are redirected into a file.
#pragma once

#include "platform/UserInterface.h"

#include <mutex>

namespace platform {

/// Where the terminal user interface talks. -1 for `input` and `output` means there is no terminal:
/// boxes are then printed to `fallback`, a box that needs an answer gets Answer::Closed, and progress,
/// console and folder picker have nowhere to go.
struct TerminalChannels {
    int input = -1;    ///< answers are read from here
    int output = -1;   ///< boxes, prompts, progress and console text go here
    int fallback = -1; ///< where boxes go without a terminal (-1: nowhere)
};

/// Texts arrive in Windows-1252 and reach the terminal as UTF-8; typed answers come back as
/// Windows-1252. Safe to call from several threads: output is written under one lock.
class TerminalUserInterface : public UserInterface {
public:
    /// Talks to the controlling terminal (/dev/tty); without one, boxes go to the standard error that
    /// the process had when it started, before any redirection.
    TerminalUserInterface();
    /// Talks through the given descriptors, which stay owned by the caller.
    explicit TerminalUserInterface(TerminalChannels channels);
    ~TerminalUserInterface() override;
    TerminalUserInterface(const TerminalUserInterface&) = delete;
    TerminalUserInterface& operator=(const TerminalUserInterface&) = delete;

    /// True when there is a terminal to talk to.
    bool hasTerminal() const { return m_channels.output >= 0; }

    Answer messageBox(const MessageBoxRequest& request) override;
    void beep(Icon kind) override;
    std::unique_ptr<ProgressWindow> openProgress(void* owner, std::string_view title) override;
    std::unique_ptr<ConsoleWindow> openConsole(std::string_view title) override;
    std::unique_ptr<Notice> showNotice(std::string_view text) override;
    std::optional<std::string> pickFolder(void* owner, std::string_view title, std::string_view initialDirectory,
                                          bool allowNewFolder) override;

    /// Writes UTF-8 bytes to the terminal (nothing without one). Used by the progress line and console.
    void writeTerminal(std::string_view utf8);

private:
    /// One typed line from the terminal, without its line end; nothing at end of input.
    std::optional<std::string> readLine();
    /// Asks until one of the offered letters is typed; nothing at end of input.
    std::optional<char> askLetter(std::string_view prompt, std::string_view letters);
    void writeAll(int fd, std::string_view bytes);

    TerminalChannels m_channels;
    bool m_ownsTerminal = false;
    std::mutex m_outputMutex;
};

/// A duplicate of the standard error descriptor as it was when the program started, taken before
/// anything could redirect it; -1 when there was none.
int OriginalStandardError();

} // namespace platform
