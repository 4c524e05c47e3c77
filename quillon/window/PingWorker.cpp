// The ping worker thread.
#include "quillon/window/PingWorker.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

bool PingShared::replaceList(std::vector<std::string> hosts) {
    // The lock is taken only with a bounded wait, so the window's thread is never held for more
    // than kPingListWait.
    std::unique_lock lock(listMutex, std::defer_lock);
    if (!lock.try_lock_for(kPingListWait))
        return false;
    list = std::move(hosts);
    return true;
}

// m_due is set and m_thread is declared last, so every member is ready before run() starts. The
// first round comes one interval after construction.
PingWorker::PingWorker(PingShared& shared, HostProbe& probe, std::chrono::milliseconds interval)
    : m_shared(shared), m_probe(probe), m_interval(interval), m_due(std::chrono::steady_clock::now() + interval),
      m_thread([this] { run(); }) {}

PingWorker::~PingWorker() {
    stop();
}

void PingWorker::stop() {
    {
        std::lock_guard lock(m_timerMutex);
        m_stop = true;
        // Setting m_due to now under the mutex makes the wait predicate true even if the worker
        // checks it before the notification arrives.
        m_due = std::chrono::steady_clock::now();
    }
    m_timer.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool PingWorker::waitForTimer() {
    std::unique_lock lock(m_timerMutex);
    // The predicate is checked again after spurious wakeups. The function returns at m_due or once
    // m_stop is set.
    m_timer.wait_until(lock, m_due, [this] { return m_stop.load() || std::chrono::steady_clock::now() >= m_due; });
    return m_stop;
}

void PingWorker::run() {
    // Below normal priority: the window's thread comes first. Linux takes a thread's nice value by
    // its thread id.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 5);
    // The stop flag is checked only between rounds. A probe already running is not interrupted.
    while (!waitForTimer()) {
        pingRound();
        ++m_rounds;
        std::lock_guard lock(m_timerMutex);
        // The next due time counts from the end of the round, so a slow probe never makes rounds
        // pile up.
        m_due = std::chrono::steady_clock::now() + m_interval;
    }
}

void PingWorker::pingRound() {
    std::vector<std::string> hosts;
    {
        std::unique_lock lock(m_shared.listMutex, std::defer_lock);
        // A busy mutex or disabled pinging skips the round, yet run() still counts it. The list is
        // copied so the probe runs without holding the lock.
        if (!lock.try_lock_for(kPingListWait) || m_shared.pingAllowed != 1)
            return;
        hosts = m_shared.list;
    }
    std::vector<int> results = m_probe.ping(hosts);
    std::set<std::string> answering;
    // A result of 0 means the host answered. Hosts or results beyond the shorter of the two
    // vectors are ignored.
    for (size_t i = 0; i < hosts.size() && i < results.size(); ++i)
        if (results[i] == 0)
            answering.insert(hosts[i]);
    // If pinging was disabled or stopping began during the probe, the result is dropped and
    // m_previous keeps the last set.
    if (m_shared.pingAllowed != 1 || m_stop)
        return;
    // While m_previous is empty, nothing is flagged, so the first round, or any round after one in
    // which no host answered, never sets pingChanged. This code only ever sets the flag to true.
    if (!m_previous.empty() && m_previous != answering)
        m_shared.pingChanged = true;
    m_previous = std::move(answering);
}
