// Boxes, questions, progress lines and the console of command mode, on the caller's streams and the
// user's terminal.
#include "platform/TerminalUserInterface.h"

#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/TerminalCharset.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// Taken while the program starts, before start-up code can point descriptors 1 and 2 at "STDERR.OUT".
const int g_originalStandardOutput = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
// Each duplicate gets descriptor 3 or above, so it keeps clear of the standard slots, and it is
// close-on-exec. It is -1 if the descriptor was already closed at start.
const int g_originalStandardError = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);

// A standard descriptor the caller closed would be taken by the next open (the terminal, "STDERR.OUT")
// and later lost to a redirection; /dev/null holds its place instead.
bool HoldStandardDescriptors() {
    // open returns the lowest free descriptor, so /dev/null opened for a closed slot usually lands
    // on that slot and is kept open there; dup2 runs only when it lands elsewhere.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0)
            continue;
        int null = open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
    return true;
}
// Static objects in one file are initialised in the order they are defined, so the two duplicates
// above see the caller's descriptors before /dev/null fills any gap.
const bool g_standardDescriptorsHeld = HoldStandardDescriptors();

// xterm's title stack: the title in force is kept while a console shows its own, and put back after.
constexpr const char* kPushTitle = "\x1b[22;0t";
constexpr const char* kPopTitle = "\x1b[23;0t";

// letters and answers run in parallel: the i-th letter selects answers[i].
struct ButtonPrompt {
    const char* prompt;
    const char* letters;
    Answer answers[3];
};

ButtonPrompt PromptFor(Buttons buttons) {
    switch (buttons) {
    case Buttons::OkCancel:
        return {"[O]K/[C]ancel? ", "oc", {Answer::Ok, Answer::Cancel}};
    case Buttons::YesNo:
        return {"[Y]es/[N]o? ", "yn", {Answer::Yes, Answer::No}};
    case Buttons::YesNoCancel:
        return {"[Y]es/[N]o/[C]ancel? ", "ync", {Answer::Yes, Answer::No, Answer::Cancel}};
    case Buttons::RetryCancel:
        return {"[R]etry/[C]ancel? ", "rc", {Answer::Retry, Answer::Cancel}};
    case Buttons::AbortRetryIgnore:
        return {"[A]bort/[R]etry/[I]gnore? ", "ari", {Answer::Abort, Answer::Retry, Answer::Ignore}};
    case Buttons::Ok:
        break;
    }
    // Buttons::Ok has no prompt; messageBox returns before it would use one.
    return {"", "", {}};
}

std::string BoxText(const MessageBoxRequest& request) {
    std::string header = "--- " + request.caption;
    if (request.icon != Icon::None)
        header += std::string(request.caption.empty() ? "" : ": ") + IconName(request.icon);
    std::string text = Cp1252ToTerminal(header + " ---\n" + request.text);
    // The box always ends in a newline, so the prompt that follows starts on its own line.
    if (text.empty() || text.back() != '\n')
        text += '\n';
    return text;
}

bool TerminalTakesTitles() {
    const char* term = std::getenv("TERM");
    // A missing or empty TERM, or "dumb", means no title sequences are sent.
    return term && *term && std::string_view(term) != "dumb";
}

// One refreshing line: title, heading and percentage, redrawn only when its text changes.
class TerminalProgress : public ProgressWindow {
public:
    TerminalProgress(TerminalUserInterface& ui, std::string_view title) : m_ui(ui), m_title(title) { draw(); }
    ~TerminalProgress() override {
        // The progress line is ended only if something was drawn, so later output starts on a
        // fresh line.
        if (!m_shown.empty())
            m_ui.writeTerminal("\n");
    }

    void startEndless() override {
        m_endless = true;
        draw();
    }
    void setTitle(std::string_view title) override {
        m_title = title;
        draw();
    }
    void setHeading(std::string_view heading) override {
        m_heading = heading;
        draw();
    }
    void setTotal(uint64_t total) override {
        m_total = total;
        // A new total restarts the count and ends endless mode.
        m_done = 0;
        m_endless = false;
        draw();
    }
    void add(uint64_t amount) override {
        // Compares amount with the room left before adding, so the sum cannot overflow. For
        // example, total 100, done 90 and amount 50 give 100. Because setTotal resets done, done
        // never exceeds total.
        m_done = amount > m_total - m_done ? m_total : m_done + amount;
        draw();
    }
    bool cancelled() const override { return false; }

private:
    void draw() {
        std::string line = m_title;
        if (!m_heading.empty())
            line.append(line.empty() ? "" : " - ").append(m_heading);
        if (m_endless)
            line.append(" ...");
        else if (m_total > 0)
            line.append(" ").append(std::to_string(m_done * 100 / m_total)).append("%");
        // Repeated add calls that leave the text the same produce no output.
        if (line == m_shown)
            return;
        m_shown = line;
        std::string output = "\r";
        // The carriage return goes back to the start of the line, and the trailing sequence erases
        // what is left of a longer earlier line.
        output.append(Cp1252ToTerminal(line)).append("\x1b[K");
        m_ui.writeTerminal(output);
    }

    TerminalUserInterface& m_ui;
    std::string m_title;
    std::string m_heading;
    std::string m_shown;
    uint64_t m_total = 0;
    uint64_t m_done = 0;
    bool m_endless = false;
};

// The console writes to the terminal, or without one to the caller's standard error, so the progress
// lines of a job without a terminal reach its log.
class TerminalConsole : public ConsoleWindow {
public:
    TerminalConsole(TerminalUserInterface& ui, int channel, bool titled)
        : m_ui(ui), m_channel(channel), m_titled(titled) {}
    ~TerminalConsole() override {
        // Only a console that pushed the title pops it, and it does so on its own channel.
        if (m_titled)
            m_ui.writeTo(m_channel, kPopTitle);
    }

    // -1 when there is no terminal and standard error was closed at start.
    bool valid() const override { return m_channel >= 0; }
    void write(std::string_view text) override { m_ui.writeTo(m_channel, Cp1252ToTerminal(text)); }

private:
    TerminalUserInterface& m_ui;
    int m_channel;
    bool m_titled;
};

// The notice is printed once when shown; there is nothing to take down afterwards.
class PrintedNotice : public Notice {};

} // namespace

int OriginalStandardError() {
    return g_originalStandardError;
}

int OriginalStandardOutput() {
    return g_originalStandardOutput;
}

TerminalUserInterface::TerminalUserInterface() {
    const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    const bool inputOpen = fcntl(STDIN_FILENO, F_GETFD) >= 0;
    const bool typed = tty >= 0 && (!inputOpen || isatty(STDIN_FILENO));
    m_channels.terminal = tty;
    // Input comes from the terminal when stdin is a terminal or is closed, and otherwise from
    // redirected stdin, so answers can be piped in; -1 when neither is available.
    m_channels.input = typed ? tty : (inputOpen ? STDIN_FILENO : -1);
    m_channels.inputIsTerminal = typed;
    m_channels.standardOutput = OriginalStandardOutput();
    m_channels.standardError = OriginalStandardError();
    // Only the terminal opened here is closed by the destructor; the constructor that takes
    // channels owns nothing.
    m_ownsTerminal = tty >= 0;
}

TerminalUserInterface::TerminalUserInterface(TerminalChannels channels) : m_channels(channels) {}

TerminalUserInterface::~TerminalUserInterface() {
    if (m_ownsTerminal)
        close(m_channels.terminal);
}

void TerminalUserInterface::writeAll(int fd, std::string_view bytes) {
    // Repeats until every byte is out and retries on EINTR. Any other error or a zero-byte write
    // stops silently, and a negative descriptor writes nothing.
    while (fd >= 0 && !bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

void TerminalUserInterface::writeTerminal(std::string_view text) {
    writeTo(m_channels.terminal, text);
}

void TerminalUserInterface::writeTo(int fd, std::string_view text) {
    // One mutex serialises every write, so text from different threads never interleaves within a
    // single write.
    std::lock_guard lock(m_outputMutex);
    writeAll(fd, text);
}

std::optional<std::string> TerminalUserInterface::readLine() {
    if (m_channels.input < 0)
        return std::nullopt;
    std::string line;
    for (;;) {
        char c;
        // Reads one byte at a time so that nothing past the newline is taken from the shared
        // input.
        ssize_t got = ::read(m_channels.input, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        // At end of input, a last line without a newline is still returned; with no bytes read,
        // nothing is. Carriage returns are dropped, so CRLF input gives the same line.
        if (got <= 0)
            return line.empty() ? std::nullopt : std::optional(line);
        if (c == '\n')
            return line;
        if (c != '\r')
            line += c;
    }
}

std::optional<char> TerminalUserInterface::askLetter(int shownOn, std::string_view prompt, std::string_view letters) {
    for (;;) {
        writeTo(shownOn, prompt);
        std::optional<std::string> line = readLine();
        // Piped answers are echoed after the prompt so a log shows them, as they were understood
        // after the round trip through Windows-1252.
        if (!m_channels.inputIsTerminal)
            writeTo(shownOn, (line ? Cp1252ToTerminal(TerminalToCp1252(*line)) : std::string()) + "\n");
        if (!line)
            return std::nullopt;
        size_t start = line->find_first_not_of(" \t");
        // A blank line repeats the prompt. Only the first non-blank character counts, in either
        // case, so "  Yes" gives 'y'; a letter not offered asks again.
        if (start == std::string::npos)
            continue;
        char typed = static_cast<char>(std::tolower(static_cast<unsigned char>((*line)[start])));
        if (letters.find(typed) != std::string_view::npos)
            return typed;
    }
}

// A notice goes to standard output and every other box to standard error, each as the caller gave
// it; a question is shown where it is answered. A stream that was closed gives way to the terminal.
int TerminalUserInterface::boxChannel(const MessageBoxRequest& request) const {
    // For example, YesNo with terminal input goes to the terminal, Ok with Information to standard
    // output, and Ok with a warning icon to standard error.
    if (request.buttons != Buttons::Ok && m_channels.inputIsTerminal)
        return m_channels.terminal;
    const bool notice = request.buttons == Buttons::Ok && request.icon == Icon::Information;
    const int stream = notice ? m_channels.standardOutput : m_channels.standardError;
    return stream >= 0 ? stream : m_channels.terminal;
}

Answer TerminalUserInterface::messageBox(const MessageBoxRequest& request) {
    const int channel = boxChannel(request);
    writeTo(channel, BoxText(request));
    if (request.buttons == Buttons::Ok)
        return Answer::Ok;
    // With no input at all, any question is shown and then answered Closed.
    if (m_channels.input < 0)
        return Answer::Closed;
    const ButtonPrompt prompt = PromptFor(request.buttons);
    std::optional<char> typed = askLetter(channel, prompt.prompt, prompt.letters);
    if (!typed) {
        // At end of input on a terminal, a newline closes the unanswered prompt line.
        if (m_channels.inputIsTerminal)
            writeTo(channel, "\n");
        return Answer::Closed;
    }
    // askLetter only returns a letter from this list, so find always succeeds here.
    return prompt.answers[std::string_view(prompt.letters).find(*typed)];
}

void TerminalUserInterface::faultBox(const char* caption, const char* text) noexcept {
    // Where an error box goes: the caller's standard error, else the terminal.
    WriteFaultBox(m_channels.standardError >= 0 ? m_channels.standardError : m_channels.terminal, caption, text);
}

void TerminalUserInterface::beep(Icon) {
    // The icon is ignored, and the bell goes only to the terminal, so nothing sounds without one.
    writeTerminal("\a");
}

std::unique_ptr<ProgressWindow> TerminalUserInterface::openProgress(void*, std::string_view title) {
    return std::make_unique<TerminalProgress>(*this, title);
}

std::unique_ptr<ConsoleWindow> TerminalUserInterface::openConsole(std::string_view title) {
    if (!hasTerminal())
        return std::make_unique<TerminalConsole>(*this, m_channels.standardError, false);
    const bool titled = TerminalTakesTitles();
    if (titled)
        writeTerminal(std::string(kPushTitle) + "\x1b]0;" + Cp1252ToTerminal(title) + "\a");
    return std::make_unique<TerminalConsole>(*this, m_channels.terminal, titled);
}

std::unique_ptr<Notice> TerminalUserInterface::showNotice(std::string_view text) {
    std::string line = Cp1252ToTerminal(text);
    if (line.empty() || line.back() != '\n')
        line += '\n';
    // The notice shows on the terminal when there is one, else on standard error.
    writeTo(hasTerminal() ? m_channels.terminal : m_channels.standardError, line);
    return std::make_unique<PrintedNotice>();
}

std::optional<std::string> TerminalUserInterface::pickFolder(void*, std::string_view title,
                                                             std::string_view initialDirectory, bool allowNewFolder) {
    if (!hasTerminal())
        return std::nullopt;
    writeTerminal(Cp1252ToTerminal(title) + "\n");
    const std::string offered = Cp1252ToTerminal(initialDirectory);
    for (;;) {
        writeTerminal(offered.empty() ? "Folder: " : "Folder [" + offered + "]: ");
        std::optional<std::string> typed = readLine();
        if (!typed)
            return std::nullopt;
        // An empty line takes the offered directory. If that is empty too, the pick is cancelled.
        std::string folder = typed->empty() ? std::string(initialDirectory) : TerminalToCp1252(*typed);
        if (folder.empty())
            return std::nullopt;
        if (DirectoryExists(folder))
            return folder;
        // Without permission to create, a missing folder is reported and the question repeats.
        if (!allowNewFolder) {
            writeTerminal("The folder does not exist.\n");
            continue;
        }
        std::optional<char> create =
            askLetter(m_channels.terminal, "Create " + Cp1252ToTerminal(folder) + "? [Y]es/[N]o? ", "yn");
        if (!create)
            return std::nullopt;
        // Declining creation asks for another folder.
        if (*create == 'n')
            continue;
        if (CreateDirectories(folder))
            return folder;
        // Creation failed: the error text is shown and the loop asks again.
        writeTerminal(Cp1252ToTerminal(ErrorText(GetLastError())) + "\n");
    }
}

} // namespace platform
