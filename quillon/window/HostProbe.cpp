// The network's host probe.
#include "quillon/window/HostProbe.h"

#include "platform/Network.h"

// Only the error of each resolution is kept, one per result, in the order the platform returns
// them.
std::vector<int> NetworkHostProbe::resolve(const std::vector<std::string>& hosts) {
    std::vector<int> errors;
    errors.reserve(hosts.size());
    for (const platform::Resolution& resolution : platform::ResolveHosts(hosts, kPingTimeoutMs))
        errors.push_back(resolution.error);
    return errors;
}

// The whole list shares one ping round and one timeout of kPingTimeoutMs (200 ms).
std::vector<int> NetworkHostProbe::ping(const std::vector<std::string>& hosts) {
    return platform::PingHosts(hosts, kPingTimeoutMs);
}
