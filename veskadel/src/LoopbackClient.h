// A small HTTP and WebSocket client for services on this machine's loopback address (127.0.0.1 only).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veskadel {

/// Every wait on the connection ends after this long.
inline constexpr int kLoopbackTimeoutMs = 5000;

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

    /// Connects to a "ws://127.0.0.1:port/path" (or "localhost") URL; nothing for any other host.
    static std::optional<WebSocketConnection> open(std::string_view url);

    bool send(std::string_view text);
    /// The next whole text message (pings are answered on the way); nothing when the connection ends.
    std::optional<std::string> receive();

private:
    explicit WebSocketConnection(int fd) : m_fd(fd) {}
    bool sendFrame(uint8_t opcode, std::string_view payload);

    int m_fd = -1;
};

} // namespace veskadel
