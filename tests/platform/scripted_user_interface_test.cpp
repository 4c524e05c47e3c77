// The recording test double: answers from its queues, records in order, and installs for a scope.
#include "platform/ScriptedUserInterface.h"

#include <gtest/gtest.h>

namespace {

using platform::Answer;

// Answers are taken from the front of the queue. Once it is empty, messageBox returns Closed and
// counts the box as unanswered. Every request is recorded in `boxes`, the unanswered one included.
TEST(ScriptedUserInterface, AnswersBoxesFromTheQueueThenClosed) {
    platform::ScriptedUserInterface ui;
    ui.answers = {Answer::Yes, Answer::Retry};
    platform::MessageBoxRequest request{"Delete?", "Tarvelmoor Quillon", platform::Buttons::YesNo,
                                        platform::Icon::Question};
    EXPECT_EQ(ui.messageBox(request), Answer::Yes);
    EXPECT_EQ(ui.messageBox(request), Answer::Retry);
    EXPECT_EQ(ui.messageBox(request), Answer::Closed);
    EXPECT_EQ(ui.unansweredBoxes, 1);
    ASSERT_EQ(ui.boxes.size(), 3u);
    EXPECT_EQ(ui.boxes[0].text, "Delete?");
    EXPECT_EQ(ui.boxes[0].buttons, platform::Buttons::YesNo);
    EXPECT_EQ(ui.boxes[0].icon, platform::Icon::Question);
}

TEST(ScriptedUserInterface, RecordsEveryCallInOrder) {
    platform::ScriptedUserInterface ui;
    // The folder queue holds a chosen path and then an explicit nullopt, which stands for
    // cancelling.
    ui.folderPicks = {std::string("\\\\HOST\\data"), std::nullopt};
    ui.beep(platform::Icon::Error);
    {
        // The progress handle lives only in this block: leaving it records "close". cancelled()
        // reads `cancelProgress` at the moment it is called, so setting it later still takes
        // effect.
        auto progress = ui.openProgress(nullptr, "Copy");
        progress->setHeading("n0000001");
        progress->setTotal(10);
        progress->add(4);
        EXPECT_FALSE(progress->cancelled());
        ui.cancelProgress = true;
        EXPECT_TRUE(progress->cancelled());
    }
    auto console = ui.openConsole("Reorganise");
    EXPECT_TRUE(console->valid());
    console->write("line 1\n");
    // After this, the next console opens invalid. Its title is still recorded and its open is
    // logged as failed, but what is written to it never reaches consoleOutput.
    ui.consoleFails = true;
    auto failed = ui.openConsole("Second");
    EXPECT_FALSE(failed->valid());
    failed->write("lost\n");
    {
        // `noticesOpen` counts notices whose handle is still alive and drops back when the handle
        // is destroyed.
        auto notice = ui.showNotice("Please wait");
        EXPECT_EQ(ui.noticesOpen, 1);
    }
    EXPECT_EQ(ui.noticesOpen, 0);
    EXPECT_EQ(ui.pickFolder(nullptr, "Choose", "C:\\", true), "\\\\HOST\\data");
    EXPECT_EQ(ui.pickFolder(nullptr, "Again", "", false), std::nullopt);
    // An empty queue also yields nullopt, and it is logged as cancelled just like the explicit
    // nullopt.
    EXPECT_EQ(ui.pickFolder(nullptr, "Empty queue", "", false), std::nullopt);

    EXPECT_EQ(ui.beeps, std::vector<platform::Icon>{platform::Icon::Error});
    EXPECT_EQ(ui.progress, (std::vector<std::string>{"open Copy", "heading n0000001", "total 10", "add 4", "close"}));
    EXPECT_EQ(ui.consoleTitles, (std::vector<std::string>{"Reorganise", "Second"}));
    EXPECT_EQ(ui.consoleOutput(), "line 1\n");
    EXPECT_EQ(ui.notices, std::vector<std::string>{"Please wait"});
    ASSERT_EQ(ui.folderRequests.size(), 3u);
    EXPECT_EQ(ui.folderRequests[0].initialDirectory, "C:\\");
    EXPECT_TRUE(ui.folderRequests[0].allowNewFolder);
    // `events` is one log across all kinds of call, in call order, each entry prefixed by its
    // kind.
    EXPECT_EQ(ui.events, (std::vector<std::string>{
                             "beep Error", "progress open Copy", "progress heading n0000001", "progress total 10",
                             "progress add 4", "progress close", "console open Reorganise", "console line 1\n",
                             "console open Second (failed)", "notice Please wait", "folder Choose -> \\\\HOST\\data",
                             "folder Again -> (cancelled)", "folder Empty queue -> (cancelled)"}));
}

// ScopedUserInterface makes the double the global userInterface() and restores the previous one on
// destruction; calls made through the global reach the double's records.
TEST(ScriptedUserInterface, ScopedInstallationIsUndoneAfterTheScope) {
    platform::UserInterface& before = platform::userInterface();
    platform::ScriptedUserInterface ui;
    {
        platform::ScopedUserInterface installed(ui);
        EXPECT_EQ(&platform::userInterface(), &ui);
        platform::userInterface().beep(platform::Icon::None);
    }
    EXPECT_EQ(&platform::userInterface(), &before);
    EXPECT_EQ(ui.beeps.size(), 1u);
}

} // namespace
