// ICMP echo requests and replies over a datagram ("ping") socket or a raw socket, IPv4 and IPv6.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/socket.h>

namespace platform {

/// One ICMP socket of one address family. Requests carry a cookie and the index of their target in
/// the payload, so one socket serves a whole round of pings and a reply names its target.
class IcmpSocket {
public:
    IcmpSocket() = default;
    ~IcmpSocket();
    IcmpSocket(const IcmpSocket&) = delete;
    IcmpSocket& operator=(const IcmpSocket&) = delete;

    /// Opens a datagram (raw == false) or raw ICMP socket; false with errno set when not permitted.
    bool open(int family, bool raw, uint32_t cookie);
    int descriptor() const { return m_fd; }

    /// Sends one echo request for target `index`; 0 or the errno of the failure.
    int sendEcho(const sockaddr_storage& to, socklen_t length, uint32_t index);

    /// Takes one waiting datagram. True when it was an echo reply of this socket's round; then `index`
    /// and `from` tell whose. False for foreign packets, and with `drained` set when nothing waits.
    bool receiveReply(uint32_t& index, sockaddr_storage& from, bool& drained);

private:
    int m_fd = -1;
    int m_family = 0;
    bool m_raw = false;
    uint32_t m_cookie = 0;
    uint16_t m_identifier = 0;
};

/// True when both hold the same host address (ports ignored).
bool SameHost(const sockaddr_storage& a, const sockaddr_storage& b);

} // namespace platform
