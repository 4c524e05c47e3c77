// The message output: boxes, icons, the length limit and the trace mirror.
#include "quillon/app/MessageOutput.h"

#include "platform/ScriptedUserInterface.h"
#include "TavCor_FileAccess20/FileAccessTrace.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The scripted interface records each box and answers from m_ui.answers instead of showing
// anything; TearDown switches the trace off so a test that turned it on cannot leave it on for the
// next.
class MessageOutputTest : public ::testing::Test {
protected:
    void TearDown() override { setFileAccessTrace(false); }

    platform::ScriptedUserInterface m_ui;
    // Declared after m_ui, so it is built after and destroyed before the interface it installs.
    platform::ScopedUserInterface m_installed{m_ui};
};

TEST_F(MessageOutputTest, ShowsAFormattedTaskModalForegroundBoxWithTheKindsIcon) {
    // Kind 1 gets Error and 2 gets Information; 0, 3 and the out-of-range -1 all get Warning.
    const std::pair<int, platform::Icon> kinds[] = {{0, platform::Icon::Warning},
                                                    {1, platform::Icon::Error},
                                                    {2, platform::Icon::Information},
                                                    {3, platform::Icon::Warning},
                                                    {-1, platform::Icon::Warning}};
    for (auto [kind, icon] : kinds) {
        // One Ok is queued per box, since each MessageOutput call takes one answer.
        m_ui.answers.push_back(platform::Answer::Ok);
        EXPECT_EQ(MessageOutput(kind, "Project <%s> has %d members\n", "P1", 3), platform::Answer::Ok);
        const platform::MessageBoxRequest& box = m_ui.boxes.back();
        EXPECT_EQ(box.text, "Project <P1> has 3 members\n");
        EXPECT_EQ(box.caption, "Tarvelmoor Quillon");
        EXPECT_EQ(box.icon, icon) << "kind " << kind;
        EXPECT_EQ(box.buttons, platform::Buttons::Ok);
        EXPECT_EQ(box.modality, platform::Modality::Task);
        EXPECT_TRUE(box.foreground);
    }
}

// The buttons come first and the kind second; answers are taken in order, No for the first box and
// Retry for the second.
TEST_F(MessageOutputTest, AsksWithTheCallersButtonsAndReturnsTheAnswer) {
    m_ui.answers = {platform::Answer::No, platform::Answer::Retry};
    EXPECT_EQ(MessageOutputButtons(platform::Buttons::YesNo, 1, "Erase %s?", "P1"), platform::Answer::No);
    EXPECT_EQ(MessageOutputButtons(platform::Buttons::RetryCancel, 0, "again"), platform::Answer::Retry);
    ASSERT_EQ(m_ui.boxes.size(), 2u);
    EXPECT_EQ(m_ui.boxes[0].buttons, platform::Buttons::YesNo);
    EXPECT_EQ(m_ui.boxes[0].icon, platform::Icon::Error);
    EXPECT_EQ(m_ui.boxes[1].buttons, platform::Buttons::RetryCancel);
}

TEST_F(MessageOutputTest, CutsLongTextsAtTheLimit) {
    // Shown text is capped at 2047 characters: 2046 and 2047 pass whole, while 2048 and 10000 are
    // cut to 2047.
    const std::pair<size_t, size_t> lengths[] = {{2046, 2046}, {2047, 2047}, {2048, 2047}, {10000, 2047}};
    for (auto [length, shown] : lengths) {
        std::string text(length, 'x');
        MessageOutput(0, "%s", text.c_str());
        EXPECT_EQ(m_ui.boxes.back().text, text.substr(0, shown)) << length;
    }
}

TEST_F(MessageOutputTest, MirrorsToTheTraceStreamOnlyWhileTheTraceIsOn) {
    // The mirror writes to stderr, captured across both calls so the first, untraced call can be
    // shown to leave nothing.
    testing::internal::CaptureStderr();
    MessageOutput(0, "quiet %d", 1);
    setFileAccessTrace(true);
    MessageOutput(1, "Unknown project number <%d>\n", 42);
    std::string trace = testing::internal::GetCapturedStderr();

    EXPECT_EQ(trace.find("quiet"), std::string::npos);
    // Mirrored form: the caption, a colon and newline, a tab, the message, then one more newline.
    EXPECT_NE(trace.find("Tarvelmoor Quillon:\n\tUnknown project number <42>\n\n"), std::string::npos) << trace;
    // Both calls still show a box; the trace only adds the mirror.
    EXPECT_EQ(m_ui.boxes.size(), 2u);
}

} // namespace
