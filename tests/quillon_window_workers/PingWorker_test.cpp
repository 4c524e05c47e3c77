// The ping worker under load: rounds back to back while the window replaces the list and switches
// ping off and on, a stop in the middle of a round, and a list mutex held longer than the worker waits.
#include "quillon/window/PingWorker.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Answers from a table that the test changes while rounds run; a round can be held until released.
class ScriptedProbe : public HostProbe {
public:
    std::vector<int> resolve(const std::vector<std::string>& hosts) override { return std::vector<int>(hosts.size()); }

    std::vector<int> ping(const std::vector<std::string>& hosts) override {
        std::unique_lock lock(m_mutex);
        ++m_calls;
        m_entered.notify_all();
        m_released.wait(lock, [this] { return !m_holding; });
        std::vector<int> results;
        for (const std::string& host : hosts)
            results.push_back(m_silent.count(host) ? 1460 : 0);
        return results;
    }

    void setSilent(std::set<std::string> silent) {
        std::lock_guard lock(m_mutex);
        m_silent = std::move(silent);
    }
    /// Holds the rounds that ask from now on; the calls so far.
    int hold() {
        std::lock_guard lock(m_mutex);
        m_holding = true;
        return m_calls;
    }
    void release() {
        {
            std::lock_guard lock(m_mutex);
            m_holding = false;
        }
        m_released.notify_all();
    }
    /// Waits until more than `calls` rounds have asked.
    bool waitForCallsAbove(int calls) {
        std::unique_lock lock(m_mutex);
        return m_entered.wait_for(lock, 5s, [&] { return m_calls > calls; });
    }
    int calls() {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_entered;
    std::condition_variable m_released;
    std::set<std::string> m_silent;
    bool m_holding = false;
    int m_calls = 0;
};

std::vector<std::string> Hosts(int count, int first = 0) {
    std::vector<std::string> hosts;
    for (int i = first; i < first + count; ++i)
        hosts.push_back("HOST" + std::to_string(i));
    return hosts;
}

} // namespace

// The window replaces the list, switches ping off and on and takes the change flag while the worker
// pings as fast as it can; hosts that fall silent and answer again are reported as changes.
TEST(PingWorker, RoundsBackToBackWhileTheWindowChangesTheList) {
    PingShared shared;
    ASSERT_TRUE(shared.replaceList(Hosts(8)));
    ScriptedProbe probe;
    PingWorker worker(shared, probe, 1ms);
    int changesSeen = 0;
    const Clock::time_point until = Clock::now() + 10s;
    for (int step = 0; worker.rounds() < 200 && Clock::now() < until; ++step) {
        probe.setSilent(step % 2 ? std::set<std::string>{"HOST1", "HOST3"} : std::set<std::string>{});
        ASSERT_TRUE(shared.replaceList(Hosts(4 + step % 7, step % 3)));
        shared.pingAllowed = step % 11 == 10 ? 0 : 1;
        if (shared.pingChanged.exchange(false))
            ++changesSeen;
        std::this_thread::sleep_for(1ms);
    }
    worker.stop();
    EXPECT_GE(worker.rounds(), 200);
    EXPECT_GT(changesSeen, 0);
}

// A stop while a round waits for its answers ends the worker when that round ends, starts no other,
// and the answers that arrive after the stop raise no change.
TEST(PingWorker, StopDuringARoundEndsWithThatRound) {
    PingShared shared;
    ASSERT_TRUE(shared.replaceList(Hosts(3)));
    ScriptedProbe probe;
    PingWorker worker(shared, probe, 1ms);
    // Whatever ends the test, the held round is let go before the worker is waited for.
    const std::unique_ptr<ScriptedProbe, void (*)(ScriptedProbe*)> releaseAtEnd(
        &probe, [](ScriptedProbe* held) { held->release(); });
    ASSERT_TRUE(probe.waitForCallsAbove(1)); // a round has answered: the worker knows who answers
    const int calls = probe.hold();
    ASSERT_TRUE(probe.waitForCallsAbove(calls));
    probe.setSilent({"HOST0"});

    std::thread releaser([&] {
        std::this_thread::sleep_for(50ms);
        probe.release();
    });
    const Clock::time_point start = Clock::now();
    worker.stop();
    const auto stopTook = Clock::now() - start;
    releaser.join();
    EXPECT_LT(stopTook, 2s);
    EXPECT_EQ(probe.calls(), calls + 1);
    EXPECT_FALSE(shared.pingChanged);
}

// While the window holds the list longer than the worker waits, the worker gives up its rounds rather
// than wait, and the window's own replacement gives up the same way while the worker holds it.
TEST(PingWorker, AListHeldTooLongSkipsRoundsInsteadOfWaiting) {
    PingShared shared;
    ASSERT_TRUE(shared.replaceList(Hosts(2)));
    ScriptedProbe probe;
    PingWorker worker(shared, probe, 1ms);
    ASSERT_TRUE(probe.waitForCallsAbove(0));
    int callsWhileHeld = 0;
    int roundsWhileHeld = 0;
    {
        std::lock_guard held(shared.listMutex);
        const int calls = probe.calls();
        const int rounds = worker.rounds();
        std::this_thread::sleep_for(3 * kPingListWait);
        callsWhileHeld = probe.calls() - calls;
        roundsWhileHeld = worker.rounds() - rounds;
        std::thread other([&] { EXPECT_FALSE(shared.replaceList(Hosts(1))); });
        other.join();
    }
    worker.stop();
    EXPECT_LE(callsWhileHeld, 1); // a round that had taken the list before the hold
    EXPECT_GE(roundsWhileHeld, 1);
}

// The real probe: rounds of the platform's concurrent ping, with names that go to the resolver's
// threads, while the list changes; the stop comes at whatever point a round has reached.
TEST(PingWorker, NetworkRoundsWhileTheListChanges) {
    const std::vector<std::vector<std::string>> lists = {
        {"127.0.0.1", "localhost"}, {"localhost", "::1", "no-such-host.invalid"}, {"127.0.0.2"}, {}};
    PingShared shared;
    NetworkHostProbe probe;
    PingWorker worker(shared, probe, 1ms);
    const Clock::time_point until = Clock::now() + 10s;
    for (size_t step = 0; worker.rounds() < 40 && Clock::now() < until; ++step) {
        shared.replaceList(lists[step % lists.size()]);
        std::this_thread::sleep_for(2ms);
    }
    worker.stop();
    EXPECT_GE(worker.rounds(), 40);
}
