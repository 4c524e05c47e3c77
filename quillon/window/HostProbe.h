// How the window asks whether hosts exist and answer: name resolution and ping, each for many hosts
// in one concurrent round. Tests put a table in its place.
#pragma once

#include <string>
#include <vector>

/// The timeout of one ping round (milliseconds).
inline constexpr int kPingTimeoutMs = 200;
/// Result of a name that the resolver does not know.
inline constexpr int kHostNotResolvable = 11001;

class HostProbe {
public:
    virtual ~HostProbe() = default;
    /// 0 or 11001 (not resolvable) or another resolver error per name, in input order.
    virtual std::vector<int> resolve(const std::vector<std::string>& hosts) = 0;
    /// 0 for an answer, else the ping's error, per name, in input order; one timeout in all.
    virtual std::vector<int> ping(const std::vector<std::string>& hosts) = 0;
};

/// The network: the platform's concurrent resolution and ping round.
class NetworkHostProbe : public HostProbe {
public:
    std::vector<int> resolve(const std::vector<std::string>& hosts) override;
    std::vector<int> ping(const std::vector<std::string>& hosts) override;
};
