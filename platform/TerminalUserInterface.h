// The user interface of command mode: boxes reach the streams the caller gave the program, questions
// and progress the user's terminal, even while standard output and standard error are redirected into
// "STDERR.OUT"; without a terminal, questions are answered from standard input and the console is the
// caller's standard error.
#pragma once

#include "platform/UserInterface.h"

#include <mutex>

namespace platform {

/// Where the terminal user interface talks. -1 means there is no such channel.
struct TerminalChannels {
    int terminal = -1;            ///< the user's terminal: progress, beeps, the folder prompt, questions it answers
    int input = -1;               ///< where answers are read: the terminal, or standard input when that is none
    bool inputIsTerminal = false; ///< answers are typed on `terminal`, so its questions are shown there
    int standardOutput = -1;      ///< the caller's standard output: information boxes
    int standardError = -1;       ///< the caller's standard error: every other box, questions answered from
                                  ///< a script, and the console when there is no terminal
};

/// Texts arrive in Windows-1252 and reach the terminal as UTF-8; typed answers come back as
/// Windows-1252. Safe to call from several threads: output is written under one lock.
class TerminalUserInterface : public UserInterface {
public:
    /// Talks to the controlling terminal (/dev/tty) and to the standard streams as the process had them
    /// when it started, before any redirection; answers come from standard input.
    TerminalUserInterface();
    /// Talks through the given descriptors, which stay owned by the caller.
    explicit TerminalUserInterface(TerminalChannels channels);
    ~TerminalUserInterface() override;
    TerminalUserInterface(const TerminalUserInterface&) = delete;
    TerminalUserInterface& operator=(const TerminalUserInterface&) = delete;

    /// True when there is a terminal to talk to.
    bool hasTerminal() const { return m_channels.terminal >= 0; }

    Answer messageBox(const MessageBoxRequest& request) override;
    void beep(Icon kind) override;
    std::unique_ptr<ProgressWindow> openProgress(void* owner, std::string_view title) override;
    std::unique_ptr<ConsoleWindow> openConsole(std::string_view title) override;
    std::unique_ptr<Notice> showNotice(std::string_view text) override;
    std::optional<std::string> pickFolder(void* owner, std::string_view title, std::string_view initialDirectory,
                                          bool allowNewFolder) override;
    /// Where a box would go, without the output lock: the fault may have struck while it was held.
    void faultBox(const char* caption, const char* text) noexcept override;

    /// Writes bytes in the terminal's character set to the terminal (nothing without one).
    void writeTerminal(std::string_view text);
    /// Writes bytes in the terminal's character set to a channel under the output lock.
    void writeTo(int fd, std::string_view text);

private:
    /// One typed line from the terminal, without its line end; nothing at end of input.
    std::optional<std::string> readLine();
    /// Asks on `shownOn` until one of the offered letters is given; nothing at end of input. An answer
    /// that does not come from the terminal is echoed, so a log shows it.
    std::optional<char> askLetter(int shownOn, std::string_view prompt, std::string_view letters);
    /// Where a box of this request is written.
    int boxChannel(const MessageBoxRequest& request) const;
    void writeAll(int fd, std::string_view bytes);

    TerminalChannels m_channels;
    bool m_ownsTerminal = false;
    std::mutex m_outputMutex;
};

/// A duplicate of the standard error descriptor as it was when the program started, taken before
/// anything could redirect it; -1 when there was none.
int OriginalStandardError();
/// The same for standard output.
int OriginalStandardOutput();

} // namespace platform
