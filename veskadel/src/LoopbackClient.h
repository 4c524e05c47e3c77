// A small HTTP and WebSocket client for services on this machine's loopback address (127.0.0.1 only).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veskadel {

/// One exchange (an HTTP request with its answer, or a WebSocket connection from its handshake to its
/// last message) ends after this long, however the other side trickles its bytes.
inline constexpr int kLoopbackTimeoutMs = 5000;

/// The Sec-WebSocket-Accept answer to a Sec-WebSocket-Key: base64 of the SHA-1 of the key and the
/// protocol's GUID; empty when SHA-1 is not available.
std::string WebSocketAcceptFor(std::string_view key);

/// The body of an HTTP GET of `path` from 127.0.0.1:port; nothing when nobody answers or the status is
/// not 200.
std::optional<std::string> HttpGetLoopback(uint16_t port, std::string_view path);

/// One WebSocket connection (text messages, client side).
class WebSocketConnection {
public:
    WebSocketConnection() = default;
    WebSocketConnection(WebSocketConnection&& other) noexcept;
    WebSocketConnection& operator=(WebSocketConnection&& other) noexcept;
    WebSocketConnection(const WebSocketConnection&) = delete;
    WebSocketConnection& operator=(const WebSocketConnection&) = delete;
    ~WebSocketConnection();

    /// Connects to a "ws://127.0.0.1:port/path" (or "localhost") URL; nothing for any other host, or
    /// when the server's 101 answer lacks the Sec-WebSocket-Accept that belongs to our key.
    static std::optional<WebSocketConnection> open(std::string_view url);

    bool send(std::string_view text);
    /// The next whole text message (pings are answered on the way); nothing when the connection ends.
    std::optional<std::string> receive();

private:
    using Clock = std::chrono::steady_clock;
    WebSocketConnection(int fd, Clock::time_point deadline) : m_fd(fd), m_deadline(deadline) {}
    bool sendFrame(uint8_t opcode, std::string_view payload);
    bool receiveExactly(char* buffer, std::size_t size);

    int m_fd = -1;
    Clock::time_point m_deadline;
    std::string m_pending; ///< bytes that came with the handshake's answer, read before the socket
};

} // namespace veskadel
