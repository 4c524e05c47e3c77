// The console window of long procedures.
#include "quillon/app/Console.h"

#include "platform/ScriptedUserInterface.h"

#include <gtest/gtest.h>

namespace {

// The 5000-character line must reach the console whole, right after the first formatted line. A
// successful console shows no box.
TEST(Console, OpensWithItsTitleAndPrintsFormattedLines) {
    platform::ScriptedUserInterface ui;
    platform::ScopedUserInterface installed(ui);
    Console console("Restore");
    EXPECT_TRUE(console.valid());
    console.print("%s: %d projects\n", "HOST1", 12);
    std::string longLine(5000, 'p');
    console.print("%s\n", longLine.c_str());

    ASSERT_EQ(ui.consoleTitles.size(), 1u);
    EXPECT_EQ(ui.consoleTitles[0], "Restore");
    EXPECT_NE(ui.consoleOutput().find("HOST1: 12 projects\n" + longLine + "\n"), std::string::npos);
    EXPECT_TRUE(ui.boxes.empty());
}

// A console that fails to open shows one error box with the text lfConsoleCreate and afterwards
// writes nothing, even when print is called.
TEST(Console, AFailedConsoleIsReportedAndWritesNothing) {
    platform::ScriptedUserInterface ui;
    ui.consoleFails = true;
    platform::ScopedUserInterface installed(ui);
    Console console("Restore");
    EXPECT_FALSE(console.valid());
    console.print("lost %d\n", 1);

    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "lfConsoleCreate");
    EXPECT_EQ(ui.boxes[0].icon, platform::Icon::Error);
    EXPECT_TRUE(ui.consoleText.empty());
}

// Colours need a terminal and a TERM that is neither null, empty nor "dumb". NO_COLOR disables
// them only when it is set and non-empty: "linux" with "" wants colours, while "xterm" with "1"
// does not.
TEST(Console, ColoursOnlyOnAKnownTerminalThatAllowsThem) {
    struct Case {
        const char* term;
        const char* noColor;
        bool terminal;
        bool wanted;
    };
    const Case cases[] = {
        {"xterm-256color", nullptr, true, true},
        {"linux", "", true, true},
        {"xterm", nullptr, false, false},
        {"dumb", nullptr, true, false},
        {nullptr, nullptr, true, false},
        {"", nullptr, true, false},
        {"xterm", "1", true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConsoleColoursWanted(c.term, c.noColor, c.terminal), c.wanted)
            << (c.term ? c.term : "(none)") << " " << (c.noColor ? c.noColor : "(none)") << " " << c.terminal;
}

} // namespace
