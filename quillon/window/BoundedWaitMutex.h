// A mutex whose lock can be waited for with a bound, on the steady clock. std::timed_mutex does the
// same, but its timed lock (pthread_mutex_clocklock) is unseen by the thread sanitizer of our
// toolchains, which then takes every access it guards for a race: this one is built from a plain
// mutex and a condition variable, which the sanitizer follows.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

class BoundedWaitMutex {
public:
    void lock() {
        std::unique_lock guard(m_mutex);
        m_free.wait(guard, [this] { return !m_held; });
        m_held = true;
    }

    bool try_lock() {
        std::lock_guard guard(m_mutex);
        return !std::exchange(m_held, true);
    }

    template <class Rep, class Period> bool try_lock_for(const std::chrono::duration<Rep, Period>& wait) {
        std::unique_lock guard(m_mutex);
        if (!m_free.wait_for(guard, wait, [this] { return !m_held; }))
            return false;
        m_held = true;
        return true;
    }

    void unlock() {
        {
            std::lock_guard guard(m_mutex);
            m_held = false;
        }
        m_free.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_free;
    bool m_held = false;
};
