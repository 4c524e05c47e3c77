// Everything the procedures show to the user or ask of the user: message boxes, beeps, progress
// windows, the console window, modeless notices and the folder picker. Procedures never call Qt or
// the terminal directly; they call userInterface(). Texts are cp1252; implementations convert.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Icon { None, Error, Warning, Information, Question }; ///< hand, exclamation, asterisk, question
enum class Modality { Application, Task, System };

/// The answer to a box. Closed means the box ended without an answer (no terminal, window closed).
enum class Answer { Closed = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageBoxRequest {
    std::string text;
    std::string caption;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    Modality modality = Modality::Application;
    bool foreground = false;
    void* owner = nullptr; ///< owning window, may be null
};

/// A progress window: the messages 2049 (endless), 2069 (title), 2070 (heading), 2071 (total) and
/// 2072 (add) of the original, as calls.
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    virtual void startEndless() = 0;
    virtual void setTitle(std::string_view title) = 0;
    virtual void setHeading(std::string_view heading) = 0;
    virtual void setTotal(uint64_t total) = 0; ///< resets the done amount
    virtual void add(uint64_t amount) = 0;
    virtual bool cancelled() const = 0;
};

/// A console window for long procedures' progress lines; writing to a failed one does nothing.
class ConsoleWindow {
public:
    virtual ~ConsoleWindow() = default;
    virtual bool valid() const = 0;
    virtual void write(std::string_view text) = 0;
};

/// A modeless "work in progress" notice; it disappears when destroyed.
class Notice {
public:
    virtual ~Notice() = default;
};

class UserInterface {
public:
    virtual ~UserInterface() = default;

    virtual Answer messageBox(const MessageBoxRequest& request) = 0;
    /// The system sound for a kind of message (Icon::None is the plain beep).
    virtual void beep(Icon kind) = 0;
    virtual std::unique_ptr<ProgressWindow> openProgress(void* owner, std::string_view title) = 0;
    virtual std::unique_ptr<ConsoleWindow> openConsole(std::string_view title) = 0;
    virtual std::unique_ptr<Notice> showNotice(std::string_view text) = 0;
    /// Lets a folder be chosen; nothing when cancelled. `allowNewFolder` offers creating one.
    virtual std::optional<std::string> pickFolder(void* owner, std::string_view title,
                                                  std::string_view initialDirectory, bool allowNewFolder) = 0;
    /// Shows the report of a fault from inside the fault handler, where the faulting code may hold any
    /// lock, the allocator's too: takes no lock and allocates nothing. The default writes it to the
    /// standard error that the program started with.
    virtual void faultBox(const char* caption, const char* text) noexcept;
    /// Lets waiting window events run between blocks of long work.
    virtual void pumpEvents() {}
    /// Disables or enables control `controlId` of a caller's window (1 is a dialog's OK button). A
    /// user interface without windows has no such control, so the default leaves nothing to change.
    virtual void enableControl(void* window, int controlId, bool enable) {
        (void)window, (void)controlId, (void)enable;
    }
};

/// Writes a fault report ("--- caption: Error ---", the text, a line end) to `fd` with plain system
/// calls: no lock, no allocation.
void WriteFaultBox(int fd, const char* caption, const char* text) noexcept;

/// The name of an answer ("Yes", "Closed", ...), for transcripts and messages.
const char* AnswerName(Answer answer);
/// The name of an icon ("Error", "None", ...).
const char* IconName(Icon icon);

/// The user interface in force: the terminal one unless another was installed.
UserInterface& userInterface();
/// Installs another implementation (Qt, or a scripted one in tests); null restores the terminal.
/// Returns the previous one so a caller can restore it.
UserInterface* setUserInterface(UserInterface* implementation);

} // namespace platform
