// The ping worker: a thread that pings the window's hosts every few seconds and raises a flag when
// the set of answering hosts changes. It shares the ping list with the window under a mutex that
// both sides wait for at most 100 ms.
#pragma once

#include "quillon/window/BoundedWaitMutex.h"
#include "quillon/window/HostProbe.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

/// The longest either side waits for the ping list's mutex.
inline constexpr std::chrono::milliseconds kPingListWait{100};

/// What the window and the worker share.
struct PingShared {
    BoundedWaitMutex listMutex;
    std::vector<std::string> list;    ///< guarded by listMutex
    std::atomic<int> pingAllowed{1};  ///< 1 = hosts are pinged
    std::atomic<bool> pingChanged{false};

    /// Replaces the list when the mutex is had within 100 ms; false leaves the old list.
    bool replaceList(std::vector<std::string> hosts);
};

class PingWorker {
public:
    /// Starts the thread (below normal priority); `interval` is the time between rounds.
    PingWorker(PingShared& shared, HostProbe& probe, std::chrono::milliseconds interval = std::chrono::seconds(5));
    /// Stops the thread at once and waits for it.
    ~PingWorker();
    PingWorker(const PingWorker&) = delete;
    PingWorker& operator=(const PingWorker&) = delete;

    /// Sets the stop flag, fires the timer and waits for the thread to end.
    void stop();
    /// Completed rounds (for the tests and the benchmark).
    int rounds() const { return m_rounds; }

private:
    void run();
    /// Waits until the timer is due or the stop flag is set; true when stopping.
    bool waitForTimer();
    void pingRound();

    PingShared& m_shared;
    HostProbe& m_probe;
    std::chrono::milliseconds m_interval;
    std::mutex m_timerMutex;
    std::condition_variable m_timer; ///< the waitable timer: due at m_due, fired early by stop()
    std::chrono::steady_clock::time_point m_due;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_rounds{0};
    std::set<std::string> m_previous;
    std::thread m_thread;
};
