// Host name resolution and ping, one host or many at once.
#include "platform/Network.h"

#include "platform/LastError.h"
#include "platform/src/NameResolution.h"
#include "platform/src/PingRound.h"

#include <chrono>
#include <poll.h>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Negative timeouts are clamped to zero, so the deadline is never earlier than now and a caller
// with no time still gets one zero-length poll pass.
Clock::time_point DeadlineAfter(int timeoutMs) {
    return Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
}

} // namespace

std::vector<Resolution> ResolveHosts(const std::vector<std::string>& names, int timeoutMs) {
    const Clock::time_point deadline = DeadlineAfter(timeoutMs);
    // Every entry starts as a timeout with no text, so a name the pool has not answered by the
    // deadline keeps exactly that result.
    std::vector<Resolution> results(names.size(), Resolution{static_cast<int>(kErrorTimeout), {}});
    std::vector<std::string> asked;
    std::vector<size_t> askedFor;
    for (size_t i = 0; i < names.size(); ++i) {
        ResolvedAddress resolved;
        if (ResolveAtOnce(names[i], resolved)) {
            results[i] = {resolved.error, resolved.error ? "" : AddressText(resolved)};
        } else {
            asked.push_back(names[i]);
            askedFor.push_back(i);
        }
    }
    if (asked.empty())
        return results;
    // May throw std::system_error when the pool cannot get its event descriptor.
    std::shared_ptr<ResolverPool> pool = ResolverPool::start(std::move(asked));
    size_t outstanding = askedFor.size();
    while (outstanding > 0) {
        auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
        if (left.count() < 0)
            left = std::chrono::nanoseconds(0);
        const timespec wait{static_cast<time_t>(left.count() / 1000000000),
                            static_cast<long>(left.count() % 1000000000)};
        pollfd event{pool->eventDescriptor(), POLLIN, 0};
        // The return value is not examined: a timeout, interruption or error all fall through to
        // taking whatever results are there and testing the deadline.
        ppoll(&event, 1, &wait, nullptr);
        for (auto& [index, resolved] : pool->takeResults()) {
            results[askedFor[index]] = {resolved.error, resolved.error ? "" : AddressText(resolved)};
            --outstanding;
        }
        if (Clock::now() >= deadline)
            break;
    }
    // Workers still resolving are left behind; the pool stays alive with its last worker, not with
    // this function.
    pool->abandon();
    return results;
}

int Ping(const std::string& host, int timeoutMs) {
    return PingHosts({host}, timeoutMs).front();
}

std::vector<int> PingHosts(const std::vector<std::string>& hosts, int timeoutMs, const PingOptions& options) {
    PingRound round(hosts, DeadlineAfter(timeoutMs), options);
    return round.run();
}

} // namespace platform
