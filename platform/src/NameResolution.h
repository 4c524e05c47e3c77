// Host names to socket addresses: one at a time, or many at once on worker threads.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <utility>
#include <vector>

namespace platform {

/// A resolved address, or the error number of a name that did not resolve.
struct ResolvedAddress {
    int error = 0;
    sockaddr_storage address{};
    socklen_t length = 0;
};

/// Decides a name without asking the resolver when that is possible: a literal address, an empty
/// name or one below ".invalid" (refused at once, as the special-use name rules ask of resolver
/// libraries). False when only the resolver can tell.
bool ResolveAtOnce(const std::string& name, ResolvedAddress& result);

/// The canonical name of a host as the system resolver gives it; empty when it has none. Waits as
/// long as the resolver takes.
std::string CanonicalName(const std::string& name);

/// Resolves a name with the system resolver, an IPv4 address preferred; ResolveAtOnce first.
ResolvedAddress ResolveName(const std::string& name);

/// The address as text ("127.0.0.1", "::1").
std::string AddressText(const ResolvedAddress& resolved);

/// Resolves names on detached worker threads. The resolver cannot be interrupted, so the pool lives
/// as long as its last worker: a caller that stops waiting just abandons it.
class ResolverPool : public std::enable_shared_from_this<ResolverPool> {
public:
    using Result = std::pair<size_t, ResolvedAddress>; ///< index into the names, outcome

    /// Starts at most `maxWorkers` threads for the names. Throws std::system_error when no event
    /// descriptor can be had.
    static std::shared_ptr<ResolverPool> start(std::vector<std::string> names, size_t maxWorkers = 64);
    ~ResolverPool();
    ResolverPool(const ResolverPool&) = delete;
    ResolverPool& operator=(const ResolverPool&) = delete;

    /// Readable (POLLIN) while results wait to be taken.
    int eventDescriptor() const { return m_event; }
    /// The results that arrived since the last call; clears the event.
    std::vector<Result> takeResults();
    /// Workers take no further names; results that still arrive are dropped with the pool.
    void abandon();

private:
    explicit ResolverPool(std::vector<std::string> names);
    void work();

    std::vector<std::string> m_names;
    int m_event = -1;
    std::mutex m_mutex;
    size_t m_next = 0;
    bool m_abandoned = false;
    std::vector<Result> m_results;
};

} // namespace platform
