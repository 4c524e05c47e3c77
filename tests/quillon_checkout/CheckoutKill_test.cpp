// A host check-out or check-in killed after any of its steps: the next start finds it cut off and
// the undo (or the check-in, once the check-out was committed) brings the installation back to
// checked in.
#include "HostCheckoutFixture.h"

#include "tests/quillon_app/ChildProcess.h"

#include <csignal>

namespace {

int g_killAt = 0;

void KillAtStep(int step) {
    if (step == g_killAt)
        raise(SIGKILL);
}

class CheckoutKillTest : public HostCheckoutTest, public ::testing::WithParamInterface<int> {
protected:
    /// Runs `procedure` in a child that dies after step GetParam(); true when it died there.
    bool killedIn(const std::function<int()>& procedure) {
        g_killAt = GetParam();
        int status = quillontest::RunInChild([&] {
            SetCheckoutStepObserver(KillAtStep);
            return procedure();
        });
        lzende();
        lzinit();
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    /// What the next start of the window does: an interrupted check-out or check-in is undone, a
    /// committed check-out is checked in.
    void wayBack() {
        if (FindInterruptedCheckout()) {
            m_ui.answers = {platform::Answer::Yes};
            EXPECT_EQ(OfferCheckoutRecovery(), 1);
        } else if (state().checkedOutPath) {
            EXPECT_EQ(checkIn(), 1);
        }
        EXPECT_FALSE(FindInterruptedCheckout());
        EXPECT_EQ(OfferCheckoutRecovery(), 1) << "nothing left to offer";
    }
};

TEST_P(CheckoutKillTest, KilledCheckOutFindsItsWayBack) {
    CheckinState before = state();
    ASSERT_TRUE(killedIn([this] { return checkOut(); })) << "step " << GetParam() << " was never reached";
    CheckinState cutOff = state();
    EXPECT_TRUE(cutOff.checkedOutPath == (GetParam() == 10)) << "only the last step commits";
    wayBack();
    EXPECT_EQ(state(), before);
    EXPECT_EQ(ReadFile(share("WS01") + "/Net/old.txt"), "earlier use");
}

INSTANTIATE_TEST_SUITE_P(EveryStep, CheckoutKillTest, ::testing::Range(1, 11));

class CheckinKillTest : public CheckoutKillTest {};

TEST_P(CheckinKillTest, KilledCheckInFindsItsWayBack) {
    CheckinState before = state();
    ASSERT_EQ(checkOut(), 1);
    ASSERT_TRUE(killedIn([this] { return checkIn(); })) << "step " << GetParam() << " was never reached";
    wayBack();
    EXPECT_EQ(state(), before);
    EXPECT_EQ(ReadFile(share("WS01") + "/Net/old.txt"), "earlier use");
}

INSTANTIATE_TEST_SUITE_P(EveryStep, CheckinKillTest, ::testing::Range(11, 16));

} // namespace
