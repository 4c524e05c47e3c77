// The silent resolver.
#include "tests/support/SilentResolver.h"

#include "platform/Network.h"
#include "tests/support/ThreadsLeft.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <netdb.h>

namespace testsupport {

namespace {

// Longer than any wait a test expects, short enough that a test of a caller that waits anyway fails
// instead of hanging.
constexpr std::chrono::seconds kLongestSilence{5};

std::mutex g_mutex;
std::condition_variable g_released;
bool g_silent = false;
platform::ResolverCall g_previous = nullptr;

int SilentLookup(const char*, const char*, const addrinfo*, addrinfo**) {
    std::unique_lock lock(g_mutex);
    g_released.wait_for(lock, kLongestSilence, [] { return !g_silent; });
    return EAI_AGAIN;
}

} // namespace

SilentResolver::SilentResolver() : m_threadsBefore(OwnThreadsBesideMain()) {
    std::lock_guard lock(g_mutex);
    g_silent = true;
    g_previous = platform::ReplaceResolverCall(&SilentLookup);
}

SilentResolver::~SilentResolver() {
    {
        std::lock_guard lock(g_mutex);
        g_silent = false;
        platform::ReplaceResolverCall(g_previous);
    }
    g_released.notify_all();
    // The look-ups let go end on their threads; the test may end the process right after.
    WaitForOwnThreads(m_threadsBefore, kLongestSilence);
}

} // namespace testsupport
