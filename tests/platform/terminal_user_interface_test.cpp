// The terminal user interface through pipes standing in for the terminal and the caller's streams:
// prompts and answers, UTF-8 output, the progress line, the folder prompt, the title of a console,
// boxes in redirected streams, and answers from a script.
#include "platform/TerminalUserInterface.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

using platform::Answer;
using platform::Buttons;

// A pipe pair standing in for the terminal: what the test types, and what the interface printed.
class FakeTerminal {
public:
    // The input pipe stays blocking so the interface waits for typed text, while the output pipe
    // is non-blocking: its write end stays open for the whole test, so without O_NONBLOCK
    // printed() would wait forever once the pipe is empty.
    FakeTerminal() {
        EXPECT_EQ(pipe(m_input), 0);
        EXPECT_EQ(pipe2(m_output, O_NONBLOCK), 0);
    }
    // type() sets its closed write end to -1, so each descriptor is closed at most once here.
    ~FakeTerminal() {
        for (int fd : {m_input[0], m_input[1], m_output[0], m_output[1]})
            if (fd >= 0)
                close(fd);
    }

    /// Types the text and then ends the input.
    void type(const std::string& text) {
        // The text must fit in the pipe's buffer in one write, because nothing reads the input
        // until the interface is called after type() returns.
        EXPECT_EQ(write(m_input[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
        // Closing the write end lets the interface see end of input right after the text; the
        // cases that expect Answer::Closed or std::nullopt rely on that.
        close(m_input[1]);
        m_input[1] = -1;
    }
    // Drains whatever is buffered so far. Text that has been read is gone, so a second call
    // returns only what was printed since the first.
    std::string printed() {
        std::string all;
        char buffer[4096];
        ssize_t got;
        // read returns 0 or -1 (EAGAIN) once the non-blocking pipe is empty, and either one ends
        // the loop.
        while ((got = read(m_output[0], buffer, sizeof buffer)) > 0)
            all.append(buffer, static_cast<size_t>(got));
        return all;
    }
    /// An interactive session: the terminal is also standard output and standard error.
    platform::TerminalChannels channels() const { return {m_output[1], m_input[0], true, m_output[1], m_output[1]}; }
    /// No terminal and no input (cron): everything is written to the streams.
    platform::TerminalChannels withoutTerminal() const { return {-1, -1, false, m_output[1], m_output[1]}; }
    /// Answers from a script on standard input; standard output is `out`, standard error this output.
    platform::TerminalChannels scripted(int out) const { return {-1, m_input[0], false, out, m_output[1]}; }
    // Gives another FakeTerminal's output pipe to a test, so that stream can be used as the
    // standard output or standard error of a separate interface.
    int outputFd() const { return m_output[1]; }

private:
    // Stays -1 if pipe() fails, and the destructor skips those entries.
    int m_input[2] = {-1, -1};
    int m_output[2] = {-1, -1};
};

// Every box has the same caption and a Question icon, so the expected header reads "--- Tarvelmoor
// Quillon: Question ---".
platform::MessageBoxRequest Box(Buttons buttons, std::string text = "Question?") {
    return {std::move(text), "Tarvelmoor Quillon", buttons, platform::Icon::Question};
}

// The table shows how answers are read. The first letter counts in either case, and a trailing CR
// is dropped. A final answer without a newline still counts ("o"). Blank or unknown lines ask
// again, so "maybe", "" and "  N" end in No. End of input closes a question ("x\n" and then
// nothing gives Closed), but an Ok-only box still gives Ok.
TEST(TerminalUserInterface, ButtonsAreAnsweredByTheirFirstLetter) {
    struct Case {
        Buttons buttons;
        std::string typed;
        Answer expected;
    };
    const Case cases[] = {
        {Buttons::YesNo, "y\n", Answer::Yes},
        {Buttons::YesNo, "maybe\n\n  N\n", Answer::No},
        {Buttons::YesNoCancel, "c\n", Answer::Cancel},
        {Buttons::OkCancel, "o", Answer::Ok},
        {Buttons::RetryCancel, "R\r\n", Answer::Retry},
        {Buttons::AbortRetryIgnore, "i\n", Answer::Ignore},
        {Buttons::YesNo, "", Answer::Closed},
        {Buttons::YesNo, "x\n", Answer::Closed},
        {Buttons::Ok, "", Answer::Ok},
    };
    // Each case needs a fresh terminal because type() ends that terminal's input for good.
    for (const Case& c : cases) {
        FakeTerminal terminal;
        platform::TerminalUserInterface ui(terminal.channels());
        terminal.type(c.typed);
        // The typed text is streamed into the failure message so a failing case can be told apart.
        EXPECT_EQ(ui.messageBox(Box(c.buttons)), c.expected) << c.typed;
    }
}

// The first answer "x" is refused, so the prompt appears twice before "y" is accepted. Each byte
// above 0x7F in the box text must come out as a two-byte UTF-8 sequence.
TEST(TerminalUserInterface, BoxShowsCaptionKindTextAndPromptInUtf8) {
    FakeTerminal terminal;
    platform::TerminalUserInterface ui(terminal.channels());
    terminal.type("x\ny\n");
    EXPECT_EQ(ui.messageBox(Box(Buttons::YesNo, "Gr\xFC\xDF\x65 an M\xFCller")), Answer::Yes);
    // Each prompt ends without a newline, since the typed answer is not echoed by the interface on
    // a terminal.
    EXPECT_EQ(terminal.printed(), "--- Tarvelmoor Quillon: Question ---\n"
                                  "Gr\xC3\xBC\xC3\x9F"
                                  "e an M\xC3\xBCller\n"
                                  "[Y]es/[N]o? [Y]es/[N]o? ");
}

// With no terminal, a question returns Closed without reading anything, while Ok boxes and notices
// are still printed. The folder prompt gives up. The console writes plain text, and the progress
// line and the beep print nothing.
TEST(TerminalUserInterface, WithoutTerminalQuestionsAreClosedAndEverythingElseReachesTheStreams) {
    // TERM is set to a title-capable value, so the missing title sequences in the expected output
    // come from having no terminal, not from TERM.
    testsupport::ScopedEnv env("TERM", "xterm");
    FakeTerminal terminal;
    platform::TerminalUserInterface ui(terminal.withoutTerminal());
    EXPECT_FALSE(ui.hasTerminal());
    EXPECT_EQ(ui.messageBox(Box(Buttons::YesNo, "Delete?")), Answer::Closed);
    EXPECT_EQ(ui.messageBox(Box(Buttons::Ok, "Done")), Answer::Ok);
    ui.showNotice("Working");
    EXPECT_EQ(ui.pickFolder(nullptr, "Folder", "/tmp", true), std::nullopt);
    {
        // The scope makes the console end before printed() is called, so any closing output would
        // already be in the pipe.
        auto console = ui.openConsole("Console");
        EXPECT_TRUE(console->valid());
        console->write("project removed from administration\n");
    }
    // The temporary progress object is destroyed at the end of this statement. The expected output
    // shows it left no line behind.
    ui.openProgress(nullptr, "Copy")->setTotal(3);
    ui.beep(platform::Icon::Error);
    EXPECT_EQ(terminal.printed(), "--- Tarvelmoor Quillon: Question ---\nDelete?\n"
                                  "--- Tarvelmoor Quillon: Question ---\nDone\nWorking\n"
                                  "project removed from administration\n");
}

// The Information box goes to standard output and the Warning box to standard error. Only the
// question goes to the terminal, together with its prompt. Ok boxes read nothing, so the answer is
// typed only before the question.
TEST(TerminalUserInterface, NoticesGoToStandardOutputAndOtherBoxesToStandardError) {
    FakeTerminal terminal;
    FakeTerminal standardOutput;
    FakeTerminal standardError;
    platform::TerminalChannels channels = terminal.channels();
    channels.standardOutput = standardOutput.outputFd();
    channels.standardError = standardError.outputFd();
    platform::TerminalUserInterface ui(channels);
    EXPECT_EQ(ui.messageBox({"PrjName : p", "Tarvelmoor Quillon", Buttons::Ok, platform::Icon::Information}),
              Answer::Ok);
    EXPECT_EQ(ui.messageBox({"No access to project <p>", "Tarvelmoor Quillon", Buttons::Ok, platform::Icon::Warning}),
              Answer::Ok);
    terminal.type("n\n");
    EXPECT_EQ(ui.messageBox(Box(Buttons::YesNo, "Remove?")), Answer::No);
    EXPECT_EQ(standardOutput.printed(), "--- Tarvelmoor Quillon: Information ---\nPrjName : p\n");
    EXPECT_EQ(standardError.printed(), "--- Tarvelmoor Quillon: Warning ---\nNo access to project <p>\n");
    EXPECT_EQ(terminal.printed(), "--- Tarvelmoor Quillon: Question ---\nRemove?\n[Y]es/[N]o? ");
}

// With answers coming from a script, each prompt is logged to standard error followed by the line
// that was read and a newline. At end of input the prompt is followed by an empty line. Standard
// output stays empty.
TEST(TerminalUserInterface, AScriptAnswersOnStandardInputAndTheLogShowsTheAnswer) {
    struct Case {
        std::string typed;
        Answer expected;
        std::string logged;
    };
    const Case cases[] = {
        {"y\n", Answer::Yes, "[Y]es/[N]o? y\n"},
        {"x\nno\n", Answer::No, "[Y]es/[N]o? x\n[Y]es/[N]o? no\n"},
        {"", Answer::Closed, "[Y]es/[N]o? \n"},
    };
    for (const Case& c : cases) {
        FakeTerminal script;
        FakeTerminal standardOutput;
        platform::TerminalUserInterface ui(script.scripted(standardOutput.outputFd()));
        script.type(c.typed);
        EXPECT_EQ(ui.messageBox(Box(Buttons::YesNo, "Remove?")), c.expected) << c.typed;
        // The header and text are written to standard error as well, ahead of the logged prompts.
        EXPECT_EQ(script.printed(), "--- Tarvelmoor Quillon: Question ---\nRemove?\n" + c.logged) << c.typed;
        EXPECT_EQ(standardOutput.printed(), "");
    }
}

// The console's writes are wrapped in escape sequences. The first pair saves the current title and
// sets the new one, and the last sequence restores the saved title when the temporary console is
// destroyed at the end of the statement.
TEST(TerminalUserInterface, AConsoleShowsItsTitleAndPutsTheOldOneBack) {
    testsupport::ScopedEnv env("TERM", "xterm");
    FakeTerminal terminal;
    platform::TerminalUserInterface ui(terminal.channels());
    ui.openConsole("prjAdmUpdate")->write("line\n");
    EXPECT_EQ(terminal.printed(), "\x1b[22;0t\x1b]0;prjAdmUpdate\a"
                                  "line\n"
                                  "\x1b[23;0t");
}

// Each update redraws the whole line: a carriage return, the text, then erase to end of line.
// setTotal(4) shows 0%. add(1) gives 1/4 = 25%. add(0) changes nothing and prints nothing. add(9)
// makes 10/4, shown capped at 100%. startEndless replaces the percentage with "...". Destruction
// at the closing brace ends the line with "\n".
TEST(TerminalUserInterface, ProgressIsOneRefreshingLine) {
    FakeTerminal terminal;
    platform::TerminalUserInterface ui(terminal.channels());
    {
        auto progress = ui.openProgress(nullptr, "Copy");
        progress->setHeading("n0000001");
        progress->setTotal(4);
        progress->add(1);
        progress->add(0);
        progress->add(9);
        progress->startEndless();
    }
    EXPECT_EQ(terminal.printed(), "\rCopy\x1b[K"
                                  "\rCopy - n0000001\x1b[K"
                                  "\rCopy - n0000001 0%\x1b[K"
                                  "\rCopy - n0000001 25%\x1b[K"
                                  "\rCopy - n0000001 100%\x1b[K"
                                  "\rCopy - n0000001 ...\x1b[K"
                                  "\n");
}

TEST(TerminalUserInterface, ConsoleAndBeepWriteToTheTerminal) {
    // With a dumb terminal the console writes no title sequences, only its converted text.
    // Icon::None beeps with a plain BEL.
    testsupport::ScopedEnv env("TERM", "dumb");
    FakeTerminal terminal;
    platform::TerminalUserInterface ui(terminal.channels());
    auto console = ui.openConsole("Reorganise");
    EXPECT_TRUE(console->valid());
    console->write("Projekt \xE4nderung\n");
    ui.beep(platform::Icon::None);
    EXPECT_EQ(terminal.printed(), "Projekt \xC3\xA4nderung\n\a");
}

// An empty answer takes the initial folder. A missing folder is asked again when creation is not
// allowed. When it is allowed, a confirmation follows: "n" and then end of input give
// std::nullopt, and "y" creates the folder. End of input with no answer gives std::nullopt.
TEST(TerminalUserInterface, FolderPromptOffersTheInitialFolderAndCreatesOnlyWhenAllowed) {
    testsupport::TempDir dir;
    const std::string existing = dir.path();
    const std::string missing = dir / "new";
    struct Case {
        std::string typed;
        bool allowNew;
        std::optional<std::string> expected;
    };
    // Case order matters: the "n" case must run while the folder is still missing, and only the
    // "y" case after it creates it.
    const Case cases[] = {
        {"\n", false, existing},
        {missing + "\n" + existing + "\n", false, existing},
        {missing + "\nn\n", true, std::nullopt},
        {missing + "\ny\n", true, missing},
        {"", false, std::nullopt},
    };
    for (const Case& c : cases) {
        FakeTerminal terminal;
        platform::TerminalUserInterface ui(terminal.channels());
        terminal.type(c.typed);
        EXPECT_EQ(ui.pickFolder(nullptr, "Choose", existing, c.allowNew), c.expected) << c.typed;
    }
    // Only the case that answered "y" could have created the folder, so its existence here shows
    // that creation took place.
    EXPECT_EQ(access(missing.c_str(), F_OK), 0);
}

} // namespace
