// The interactive-message switch, numbered information boxes and in-progress notices.
#include "TavCor_UtilityUserInfo10/UtilityUserInfo.h"

#include "platform/ScriptedUserInterface.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

// Msg2usr_Switch returns the state before the change, and a change made on another thread is seen
// on this one; the last call puts the original state back.
TEST(Msg2usr, SwitchReturnsThePreviousStateAcrossThreads) {
    const int original = Msg2usr_State();
    EXPECT_EQ(Msg2usr_Switch(0), original);
    EXPECT_EQ(Msg2usr_State(), 0);
    std::thread([] { EXPECT_EQ(Msg2usr_Switch(1), 0); }).join();
    EXPECT_EQ(Msg2usr_State(), 1);
    // The next switch returns 1 rather than 5, so a non-zero state is reported as 1.
    EXPECT_EQ(Msg2usr_Switch(5), 1); // any non-zero value is "on"
    EXPECT_EQ(Msg2usr_Switch(original), 1);
}

class Notices : public testing::Test {
protected:
    // Members are built in declaration order, so m_ui exists before m_scoped takes it; LC_ALL=C
    // selects the English texts written below.
    Notices() : m_scoped(m_ui) {
        testsupport::WriteFile(m_texts / "en.txt", "2500453.1 = The project is in use.\n"
                                                   "2500407.1 = Creating the administration...\n"
                                                   "2500408.1 = Checking the administration...\n");
        m_env.set("TARVELMOOR_TEXTS", m_texts.path());
        m_env.set("TARVELMOOR_REGISTRY", m_registry.path());
        m_env.set("LC_ALL", "C");
    }

    testsupport::TempDir m_texts;
    testsupport::TempDir m_registry;
    testsupport::ScopedEnv m_env;
    platform::ScriptedUserInterface m_ui;
    platform::ScopedUserInterface m_scoped;
};

TEST_F(Notices, HinweisBoxShowsLineOneAsInformation) {
    hinweisBox(2500453, 0);
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, "The project is in use.");
    EXPECT_EQ(m_ui.boxes[0].caption, "Tarvelmoor");
    EXPECT_EQ(m_ui.boxes[0].icon, platform::Icon::Information);
    EXPECT_EQ(m_ui.boxes[0].buttons, platform::Buttons::Ok);
}

// A number with no text still gives a box, reading "Text " followed by the number.
TEST_F(Notices, HinweisBoxForAMissingTextStillNamesTheNumber) {
    hinweisBox(1234567, 0);
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, "Text 1234567");
}

// Each notice gets a distinct positive handle and stays counted in noticesOpen until its own
// handle is cancelled; repeated or unknown handles are ignored.
TEST_F(Notices, NoticesStayUntilTheirHandleIsCancelled) {
    const int creating = sendGuiMessageInProcess(2500407, 0);
    const int checking = sendGuiMessageInProcess(2500408, 0);
    EXPECT_GT(creating, 0);
    EXPECT_GT(checking, 0);
    EXPECT_NE(creating, checking);
    EXPECT_EQ(m_ui.notices,
              (std::vector<std::string>{"Creating the administration...", "Checking the administration..."}));
    EXPECT_EQ(m_ui.noticesOpen, 2);

    cancelGuiMessageInProcess(creating);
    EXPECT_EQ(m_ui.noticesOpen, 1);
    cancelGuiMessageInProcess(creating); // a second cancel and unknown handles change nothing
    cancelGuiMessageInProcess(0);
    cancelGuiMessageInProcess(-7);
    EXPECT_EQ(m_ui.noticesOpen, 1);
    cancelGuiMessageInProcess(checking);
    EXPECT_EQ(m_ui.noticesOpen, 0);
}

} // namespace
