// The poll loop of a ping round: resolution results, ICMP replies and TCP attempts as they come.
#include "platform/src/PingRound.h"

#include "platform/LastError.h"
#include "platform/src/SocketError.h"

#include <cerrno>
#include <ctime>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <unistd.h>

namespace platform {

namespace {

// Clamps a passed deadline to a zero wait. Example: 1.5 s left gives {1, 500000000}.
timespec Remaining(PingRound::Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - PingRound::Clock::now());
    if (left.count() < 0)
        left = std::chrono::nanoseconds(0);
    return {static_cast<time_t>(left.count() / 1000000000), static_cast<long>(left.count() % 1000000000)};
}

// Any family other than AF_INET is treated as IPv6; the port is stored in network byte order.
void SetPort(sockaddr_storage& address, uint16_t port) {
    if (address.ss_family == AF_INET)
        reinterpret_cast<sockaddr_in&>(address).sin_port = htons(port);
    else
        reinterpret_cast<sockaddr_in6&>(address).sin6_port = htons(port);
}

// A refused connection still means the host answered with a reset, so it counts as reachable just
// like an accepted one.
bool CountsAsAnswer(int error) {
    return error == 0 || error == ECONNREFUSED;
}

// Errors that say this process may not or cannot open an ICMP socket; only these let Automatic
// mode fall back to TCP.
bool IcmpNotPermitted(int error) {
    return error == EACCES || error == EPERM || error == EPROTONOSUPPORT || error == ESOCKTNOSUPPORT;
}

} // namespace

// m_pending starts at the host count and finish lowers it once per target; the random cookie is
// handed to every ICMP socket this round opens.
PingRound::PingRound(const std::vector<std::string>& hosts, Clock::time_point deadline, const PingOptions& options)
    : m_deadline(deadline), m_options(options), m_cookie(std::random_device()()), m_targets(hosts.size()),
      m_pending(hosts.size()) {
    resolveAll(hosts);
}

// Closes every TCP attempt still open and tells the resolver pool to stop taking names; the pool
// itself may outlive the round.
PingRound::~PingRound() {
    for (Target& target : m_targets)
        closeConnections(target);
    if (m_resolver)
        m_resolver->abandon();
}

// Each distinct name is asked once. Example: hosts a, b, a give names [a, b] and m_waitingForName
// [[0, 2], [1]]. Hosts decided at once never reach the resolver.
void PingRound::resolveAll(const std::vector<std::string>& hosts) {
    std::vector<std::string> names;
    std::map<std::string, size_t> nameIndex;
    for (size_t i = 0; i < hosts.size(); ++i) {
        if (ResolveAtOnce(hosts[i], m_targets[i].address))
            continue;
        auto [at, added] = nameIndex.emplace(hosts[i], names.size());
        if (added) {
            names.push_back(hosts[i]);
            m_waitingForName.emplace_back();
        }
        m_waitingForName[at->second].push_back(i);
    }
    if (!names.empty())
        m_resolver = ResolverPool::start(std::move(names));
}

std::vector<int> PingRound::run() {
    // Targets decided at once either finish with their error or start probing; a zero address
    // length means the name still waits for the resolver.
    for (size_t i = 0; i < m_targets.size(); ++i) {
        if (m_targets[i].address.error != 0)
            finish(i, m_targets[i].address.error);
        else if (m_targets[i].address.length != 0)
            startProbe(i);
    }
    enum class Source { Resolver, Icmp, Connection };
    std::vector<pollfd> descriptors;
    std::vector<Source> sources;
    // The loop ends when every target has finished, when the deadline passes, or when ppoll fails
    // with anything but EINTR.
    while (m_pending > 0) {
        // Rebuilt on every pass because sockets and connections open and close between passes.
        descriptors.clear();
        sources.clear();
        for (const auto& [family, socket] : m_icmp) {
            if (socket) {
                descriptors.push_back({socket->descriptor(), POLLIN, 0});
                sources.push_back(Source::Icmp);
            }
        }
        for (const auto& [fd, owner] : m_connectionOwner) {
            descriptors.push_back({fd, POLLOUT, 0});
            sources.push_back(Source::Connection);
        }
        if (m_resolver) {
            descriptors.push_back({m_resolver->eventDescriptor(), POLLIN, 0});
            sources.push_back(Source::Resolver);
        }
        const timespec wait = Remaining(m_deadline);
        int ready = ppoll(descriptors.data(), descriptors.size(), &wait, nullptr);
        if (ready < 0 && errno != EINTR)
            break;
        // Resolutions come last: they open descriptors, which must not inherit a number closed above.
        bool resolved = false;
        // When ready is zero or negative (timeout or EINTR) nothing is scanned.
        for (size_t i = 0; ready > 0 && i < descriptors.size(); ++i) {
            if (descriptors[i].revents == 0)
                continue;
            if (sources[i] == Source::Resolver) {
                resolved = true;
            } else if (sources[i] == Source::Icmp) {
                for (auto& [family, socket] : m_icmp)
                    if (socket && socket->descriptor() == descriptors[i].fd)
                        receiveReplies(*socket);
            } else if (auto owner = m_connectionOwner.find(descriptors[i].fd); owner != m_connectionOwner.end()) {
                // SO_ERROR holds the outcome of the non-blocking connect; if getsockopt itself
                // fails, its own errno becomes the outcome.
                int error = 0;
                socklen_t length = sizeof error;
                if (getsockopt(descriptors[i].fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                    error = errno;
                connectionDone(owner->second, descriptors[i].fd, error);
            }
        }
        if (resolved)
            takeResolutions();
        if (Clock::now() >= m_deadline)
            break;
    }
    std::vector<int> results;
    results.reserve(m_targets.size());
    // Targets still pending at the deadline report kErrorTimeout.
    for (const Target& target : m_targets)
        results.push_back(target.result == kPending ? static_cast<int>(kErrorTimeout) : target.result);
    return results;
}

// One resolver result is applied to every target that asked for the same name.
void PingRound::takeResolutions() {
    for (auto& [nameIndex, resolved] : m_resolver->takeResults()) {
        for (size_t target : m_waitingForName[nameIndex]) {
            m_targets[target].address = resolved;
            if (resolved.error != 0)
                finish(target, resolved.error);
            else
                startProbe(target);
        }
    }
}

// TcpConnect skips ICMP entirely. Otherwise the target's index goes out as the echo identifier,
// which receiveReplies uses to find the target again.
void PingRound::startProbe(size_t index) {
    Target& target = m_targets[index];
    if (m_options.method == PingMethod::TcpConnect) {
        startConnections(index);
        return;
    }
    int error = 0;
    if (IcmpSocket* socket = icmpSocketFor(target.address.address.ss_family, error)) {
        error = socket->sendEcho(target.address.address, target.address.length, static_cast<uint32_t>(index));
        if (error == 0)
            return;
    }
    // Any other ICMP failure, or an explicit ICMP method, finishes the target with the translated
    // error.
    if (m_options.method == PingMethod::Automatic && IcmpNotPermitted(error))
        startConnections(index);
    else
        finish(index, SocketErrorFromErrno(error));
}

// The outcome is cached per family, failure included (a null socket and its errno), so a family is
// tried at most once per round. The datagram socket is tried before the raw one; IcmpDatagram
// skips raw and IcmpRaw skips datagram. When both fail, error keeps the errno of the last attempt.
IcmpSocket* PingRound::icmpSocketFor(int family, int& error) {
    if (auto known = m_icmp.find(family); known != m_icmp.end()) {
        error = m_icmpError[family];
        return known->second.get();
    }
    std::unique_ptr<IcmpSocket> socket;
    for (bool raw : {false, true}) {
        if ((raw && m_options.method == PingMethod::IcmpDatagram) || (!raw && m_options.method == PingMethod::IcmpRaw))
            continue;
        auto candidate = std::make_unique<IcmpSocket>();
        if (candidate->open(family, raw, m_cookie)) {
            socket = std::move(candidate);
            break;
        }
        error = errno;
    }
    if (socket)
        error = 0;
    m_icmpError[family] = error;
    return (m_icmp[family] = std::move(socket)).get();
}

// One non-blocking connect per configured port, all at once; the first attempt that counts as an
// answer finishes the target, and finish closes the others.
void PingRound::startConnections(size_t index) {
    Target& target = m_targets[index];
    for (uint16_t port : m_options.tcpPorts) {
        sockaddr_storage address = target.address.address;
        SetPort(address, port);
        int fd = socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            target.connectionError = target.connectionError ? target.connectionError : errno;
            continue;
        }
        int error = connect(fd, reinterpret_cast<const sockaddr*>(&address), target.address.length) == 0 ? 0 : errno;
        // EINTR is kept like EINPROGRESS: the connect goes on in the background and its result
        // comes later through SO_ERROR.
        if (error == EINPROGRESS || error == EINTR) {
            target.connections.push_back(fd);
            m_connectionOwner[fd] = index;
            continue;
        }
        close(fd);
        if (CountsAsAnswer(error)) {
            finish(index, 0);
            return;
        }
        // Only the first failure is kept, so the reported error does not depend on port order past
        // the first.
        target.connectionError = target.connectionError ? target.connectionError : error;
    }
    // No attempt is under way: either every port failed at once, or no ports were configured,
    // which gives kErrorInvalidParameter.
    if (target.connections.empty())
        finish(index, target.connectionError ? SocketErrorFromErrno(target.connectionError)
                                             : static_cast<int>(kErrorInvalidParameter));
}

// The descriptor is removed from both the target's list and the owner map before closing, so
// closeConnections will not close it again.
void PingRound::connectionDone(size_t index, int fd, int error) {
    Target& target = m_targets[index];
    std::erase(target.connections, fd);
    m_connectionOwner.erase(fd);
    close(fd);
    if (CountsAsAnswer(error)) {
        finish(index, 0);
        return;
    }
    target.connectionError = target.connectionError ? target.connectionError : error;
    // Only when the last attempt has failed does the target finish, with the first error seen.
    if (target.connections.empty())
        finish(index, SocketErrorFromErrno(target.connectionError));
}

// A reply finishes its target only when the index is in range, the target is still pending and the
// sender matches its address; others are dropped. A failed receive that is not drained still uses
// up one of the 4096 turns.
void PingRound::receiveReplies(IcmpSocket& socket) {
    // Bounded so that a flood cannot hold the round past its deadline.
    for (int i = 0; i < 4096; ++i) {
        uint32_t index = 0;
        sockaddr_storage from{};
        bool drained = false;
        if (socket.receiveReply(index, from, drained)) {
            if (index < m_targets.size() && m_targets[index].result == kPending &&
                SameHost(from, m_targets[index].address.address))
                finish(index, 0);
        } else if (drained) {
            return;
        }
    }
}

// The first result wins; later calls for the same target do nothing, so m_pending falls once per
// target.
void PingRound::finish(size_t index, int result) {
    Target& target = m_targets[index];
    if (target.result != kPending)
        return;
    target.result = result;
    --m_pending;
    closeConnections(target);
}

// Erasing from the owner map keeps the next poll pass from watching descriptors that are now
// closed.
void PingRound::closeConnections(Target& target) {
    for (int fd : target.connections) {
        m_connectionOwner.erase(fd);
        close(fd);
    }
    target.connections.clear();
}

} // namespace platform
