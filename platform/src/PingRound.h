// One round of pings: every host of a list asked at once, answers gathered in one poll loop until
// all have answered or the deadline passes.
#pragma once

#include "platform/Network.h"
#include "platform/src/IcmpEcho.h"
#include "platform/src/NameResolution.h"

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class PingRound {
public:
    using Clock = std::chrono::steady_clock;

    PingRound(const std::vector<std::string>& hosts, Clock::time_point deadline, const PingOptions& options);
    ~PingRound();
    PingRound(const PingRound&) = delete;
    PingRound& operator=(const PingRound&) = delete;

    /// Runs the round; one result per host, in input order.
    std::vector<int> run();

private:
    static constexpr int kPending = -1;

    struct Target {
        int result = kPending;
        ResolvedAddress address;
        std::vector<int> connections; ///< TCP attempts still under way
        int connectionError = 0;      ///< errno of the first TCP attempt that failed
    };

    void resolveAll(const std::vector<std::string>& hosts);
    void takeResolutions();
    void startProbe(size_t index);
    IcmpSocket* icmpSocketFor(int family, int& error);
    void startConnections(size_t index);
    void connectionDone(size_t index, int fd, int error);
    void receiveReplies(IcmpSocket& socket);
    void finish(size_t index, int result);
    void closeConnections(Target& target);

    Clock::time_point m_deadline;
    PingOptions m_options;
    uint32_t m_cookie;
    std::vector<Target> m_targets;
    size_t m_pending = 0;
    std::shared_ptr<ResolverPool> m_resolver;
    std::vector<std::vector<size_t>> m_waitingForName; ///< resolver index -> targets with that name
    std::map<int, std::unique_ptr<IcmpSocket>> m_icmp; ///< per address family; null when not usable
    std::map<int, int> m_icmpError;                    ///< per address family: why no socket
    std::map<int, size_t> m_connectionOwner;           ///< TCP descriptor -> target
};

} // namespace platform
