// Building and recognising ICMP echo packets.
#include "platform/src/IcmpEcho.h"

#include <cerrno>
#include <cstring>
#include <linux/icmp.h>
#include <netinet/icmp6.h>
#include <netinet/in.h>
#include <unistd.h>

namespace platform {

namespace {

// Standard ICMP type numbers: echo request 8 and reply 0 for IPv4, 128 and 129 for IPv6. Each
// packet is an 8-byte header (type, code, checksum, identifier, sequence) and a 32-byte payload
// that starts with the cookie and then the full 32-bit index.
constexpr uint8_t kEchoRequest4 = 8;
constexpr uint8_t kEchoReply4 = 0;
constexpr uint8_t kEchoRequest6 = 128;
constexpr uint8_t kEchoReply6 = 129;
constexpr size_t kHeaderSize = 8;
constexpr size_t kPayloadSize = 32; // the data size the window's pings always used

// Internet checksum: a ones' complement sum of big-endian 16-bit words, where an odd last byte
// counts as the high byte of a word whose low byte is zero.
uint16_t Checksum(const uint8_t* data, size_t size) {
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < size; i += 2)
        sum += static_cast<uint32_t>(data[i]) << 8 | data[i + 1];
    if (size % 2)
        sum += static_cast<uint32_t>(data[size - 1]) << 8;
    // A fold can carry again, so it repeats until no bits remain above 16. For example, 0x1FFFE
    // folds to 0xFFFE + 1 = 0xFFFF, and its complement is 0.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

void PutBigEndian32(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

uint32_t GetBigEndian32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 | static_cast<uint32_t>(at[2]) << 8 |
           at[3];
}

// Lets only echo replies through to a raw socket, which otherwise sees every ICMP packet.
void FilterEchoReplies(int fd, int family) {
    if (family == AF_INET) {
        icmp_filter filter{};
        // A set bit in the mask drops that ICMP type. Setting every bit except bit 0 (the reply
        // type) lets only IPv4 echo replies reach the socket.
        filter.data = ~(1u << kEchoReply4);
        setsockopt(fd, SOL_RAW, ICMP_FILTER, &filter, sizeof filter);
    } else {
        icmp6_filter filter;
        ICMP6_FILTER_SETBLOCKALL(&filter);
        ICMP6_FILTER_SETPASS(kEchoReply6, &filter);
        setsockopt(fd, IPPROTO_ICMPV6, ICMP6_FILTER, &filter, sizeof filter);
    }
}

} // namespace

IcmpSocket::~IcmpSocket() {
    if (m_fd >= 0)
        close(m_fd);
}

bool IcmpSocket::open(int family, bool raw, uint32_t cookie) {
    const int protocol = family == AF_INET ? IPPROTO_ICMP : IPPROTO_ICMPV6;
    // A SOCK_DGRAM socket with an ICMP protocol is the unprivileged ping socket. SOCK_RAW usually
    // needs privilege, so callers can fall back from one to the other when this fails.
    m_fd = socket(family, (raw ? SOCK_RAW : SOCK_DGRAM) | SOCK_CLOEXEC, protocol);
    if (m_fd < 0)
        return false;
    m_family = family;
    m_raw = raw;
    m_cookie = cookie;
    // Folds the 32-bit cookie into the 16-bit header identifier by XOR of its halves: cookie
    // 0x12345678 gives 0x1234 ^ 0x5678 = 0x444C.
    m_identifier = static_cast<uint16_t>(cookie ^ (cookie >> 16));
    if (raw) {
        FilterEchoReplies(m_fd, family);
        // Every raw socket gets a copy of every reply; leave room for a whole round's worth.
        int bufferSize = 1 << 20;
        setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof bufferSize);
    }
    return true;
}

int IcmpSocket::sendEcho(const sockaddr_storage& to, socklen_t length, uint32_t index) {
    // Zero-initialised so the checksum field is zero when the checksum is computed over the
    // packet.
    uint8_t packet[kHeaderSize + kPayloadSize] = {};
    packet[0] = m_family == AF_INET ? kEchoRequest4 : kEchoRequest6;
    packet[4] = static_cast<uint8_t>(m_identifier >> 8);
    packet[5] = static_cast<uint8_t>(m_identifier);
    // The sequence field holds only the low 16 bits of the index. The full index goes in the
    // payload, so targets past 65535 can still be told apart.
    packet[6] = static_cast<uint8_t>(index >> 8);
    packet[7] = static_cast<uint8_t>(index);
    PutBigEndian32(packet + kHeaderSize, m_cookie);
    PutBigEndian32(packet + kHeaderSize + 4, index);
    // Filler for payload bytes 8 to 31: 'a' + i % 23. So i = 8 gives 'i', i = 22 gives 'w', and i
    // = 23 wraps to 'a'.
    for (size_t i = 8; i < kPayloadSize; ++i)
        packet[kHeaderSize + i] = static_cast<uint8_t>('a' + i % 23);
    // The kernel computes the ICMPv6 checksum itself (it covers a pseudo header).
    if (m_family == AF_INET) {
        uint16_t sum = Checksum(packet, sizeof packet);
        packet[2] = static_cast<uint8_t>(sum >> 8);
        packet[3] = static_cast<uint8_t>(sum);
    }
    // Retries only when a signal interrupted the send; any other failure returns its errno at
    // once.
    for (;;) {
        ssize_t sent = sendto(m_fd, packet, sizeof packet, 0, reinterpret_cast<const sockaddr*>(&to), length);
        if (sent >= 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

bool IcmpSocket::receiveReply(uint32_t& index, sockaddr_storage& from, bool& drained) {
    uint8_t buffer[1500];
    socklen_t fromLength = sizeof from;
    ssize_t got = recvfrom(m_fd, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLength);
    // Any failure except EINTR, including EAGAIN from MSG_DONTWAIT, marks the queue drained. After
    // EINTR the caller should read again.
    drained = got < 0 && errno != EINTR;
    if (got < 0)
        return false;
    const uint8_t* icmp = buffer;
    size_t size = static_cast<size_t>(got);
    if (m_raw && m_family == AF_INET) {
        // A raw IPv4 socket delivers the IP header too.
        size_t headerLength = size > 0 ? static_cast<size_t>(buffer[0] & 0x0F) * 4 : 0;
        if (headerLength < 20 || headerLength > size)
            return false;
        icmp += headerLength;
        size -= headerLength;
    }
    // Needs the 8-byte header plus the cookie and index in the payload, 16 bytes in all.
    if (size < kHeaderSize + 8)
        return false;
    if (icmp[0] != (m_family == AF_INET ? kEchoReply4 : kEchoReply6) || icmp[1] != 0)
        return false;
    // A datagram socket's identifier is chosen by the kernel, which also routes the replies to it.
    if (m_raw && (icmp[4] << 8 | icmp[5]) != m_identifier)
        return false;
    // The cookie rejects replies to requests of other sockets or rounds that share the identifier
    // or reach a raw socket.
    if (GetBigEndian32(icmp + kHeaderSize) != m_cookie)
        return false;
    index = GetBigEndian32(icmp + kHeaderSize + 4);
    return true;
}

bool SameHost(const sockaddr_storage& a, const sockaddr_storage& b) {
    if (a.ss_family != b.ss_family)
        return false;
    if (a.ss_family == AF_INET)
        return reinterpret_cast<const sockaddr_in&>(a).sin_addr.s_addr ==
               reinterpret_cast<const sockaddr_in&>(b).sin_addr.s_addr;
    if (a.ss_family == AF_INET6)
        return std::memcmp(&reinterpret_cast<const sockaddr_in6&>(a).sin6_addr,
                           &reinterpret_cast<const sockaddr_in6&>(b).sin6_addr, sizeof(in6_addr)) == 0;
    // Families other than IPv4 and IPv6 never match, even when both sides are of the same family.
    return false;
}

} // namespace platform
