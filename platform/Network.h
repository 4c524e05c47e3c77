// Host names and ping: whether the computers of the network answer, within an exact time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct addrinfo;

namespace platform {

/// Results of a ping besides 0 (answered), 11001 (kErrorHostNotFound) and 1460 (kErrorTimeout).
enum PingError : int {
    kPingNameServerFailed = 11002, ///< the resolver could not ask (try again later)
    kPingNameFailure = 11003,      ///< the resolver failed for good
    kPingAccessDenied = 10013,     ///< ICMP was asked for explicitly and is not permitted
    kPingNetworkUnreachable = 10051,
    kPingHostUnreachable = 10065,
};

/// How a ping asks. Automatic takes the first that this process may use: an ICMP echo over a
/// datagram socket, over a raw socket, else a TCP connection attempt.
enum class PingMethod { Automatic, IcmpDatagram, IcmpRaw, TcpConnect };

struct PingOptions {
    PingMethod method = PingMethod::Automatic;
    /// Ports tried at once by the TCP method; an accepted or a refused connection is an answer.
    std::vector<uint16_t> tcpPorts = {445, 139};
};

/// The system resolver's call (getaddrinfo) behind every look-up of a name that is no address literal.
/// Replaceable so that tests can stand in a resolver that is slow or never answers; gives back the
/// call it replaced. A replacement hands out only lists that freeaddrinfo releases, or fails.
using ResolverCall = int (*)(const char* name, const char* service, const addrinfo* hints, addrinfo** result);
ResolverCall ReplaceResolverCall(ResolverCall call);

/// The outcome of resolving one name: error 0 with its address text, else 11001, 11002, 11003, or
/// 1460 when the resolver had not answered in time.
struct Resolution {
    int error = 0;
    std::string address;
};

/// Resolves many names at once, on worker threads, waiting at most `timeoutMs` in all; the results
/// are in input order. There is no unbounded look-up: a resolver that does not answer costs a caller
/// no more than the time it gives.
std::vector<Resolution> ResolveHosts(const std::vector<std::string>& names, int timeoutMs);

/// Pings one host: 0 answered, 11001 name not resolvable, 1460 no answer in `timeoutMs`, or another
/// error number. The time counts from the call: resolving the name is part of it.
int Ping(const std::string& host, int timeoutMs);

/// Pings every host at once and gives the results in input order: the whole round takes at most one
/// timeout. A name still being resolved when the time is up counts as not answering (1460).
std::vector<int> PingHosts(const std::vector<std::string>& hosts, int timeoutMs,
                           const PingOptions& options = PingOptions());

} // namespace platform
