// HTTP/1.1 GET and RFC 6455 WebSocket framing on POSIX sockets, restricted to 127.0.0.1.
#include "veskadel/src/LoopbackClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace veskadel {

namespace {

// 16 << 20 is 16,777,216 bytes. It caps both a buffered HTTP body and an assembled WebSocket
// message.
constexpr std::size_t kLargestMessage = 16u << 20;
// The fixed GUID that the WebSocket handshake appends to the client's key before hashing.
constexpr std::string_view kWebSocketGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

using Clock = std::chrono::steady_clock;

// One deadline is taken per request or connection, and every later wait shares it. The whole
// exchange is bounded by kLoopbackTimeoutMs, not each step.
Clock::time_point DeadlineFromNow() {
    return Clock::now() + std::chrono::milliseconds(kLoopbackTimeoutMs);
}

// Waits until the socket is ready for `events` or the deadline has passed.
bool WaitUntil(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        // The time left is recomputed on every pass, so retrying after EINTR never extends the
        // deadline. A timeout or a poll error returns false.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0;
    }
}

// Some bytes before the deadline; 0 at the end of the stream, -1 on failure or when time is up.
ssize_t ReceiveSome(int fd, char* buffer, std::size_t size, Clock::time_point deadline) {
    for (;;) {
        if (!WaitUntil(fd, POLLIN, deadline))
            return -1;
        // MSG_DONTWAIT keeps recv from blocking after poll. A spurious wakeup shows up as EAGAIN
        // and goes back to poll under the same deadline.
        const ssize_t got = ::recv(fd, buffer, size, MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        return got;
    }
}

// Masking keys and handshake keys come from the kernel's random source.
bool RandomBytes(void* buffer, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        // getrandom may return fewer bytes than asked for, so the loop goes on until the buffer is
        // full.
        const ssize_t got = ::getrandom(bytes, size, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

int ConnectLoopback(uint16_t port) {
    // SOCK_CLOEXEC keeps child processes from inheriting the socket.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // On failure the socket is closed here, so the caller gets only -1 and has nothing to release.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, std::string_view data, Clock::time_point deadline) {
    while (!data.empty()) {
        if (!WaitUntil(fd, POLLOUT, deadline))
            return false;
        // MSG_NOSIGNAL makes a closed peer give an error instead of SIGPIPE. A partial send only
        // moves the view forward.
        const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (sent <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

/// Reads up to and including the blank line that ends the response headers; what came behind it is
/// handed back in `rest`.
std::optional<std::string> ReceiveHeaders(int fd, std::string& rest, Clock::time_point deadline) {
    std::string data;
    char chunk[4096];
    for (;;) {
        // The status line and header lines are returned with their final CRLF (end + 2), but
        // without the blank line. HeaderValue relies on that CRLF to end the last header.
        const std::size_t end = data.find("\r\n\r\n");
        if (end != std::string::npos) {
            rest = data.substr(end + 4);
            return data.substr(0, end + 2);
        }
        // The 64 KiB limit is checked before each read, so the data can pass it by at most one
        // 4096-byte chunk.
        if (data.size() > 65536)
            return std::nullopt;
        const ssize_t got = ReceiveSome(fd, chunk, sizeof chunk, deadline);
        if (got <= 0)
            return std::nullopt;
        data.append(chunk, static_cast<std::size_t>(got));
    }
}

int StatusOf(const std::string& headers) {
    const std::size_t blank = headers.find(' ');
    // The status is the number after the first space, e.g. "HTTP/1.1 200 OK" gives 200. With no
    // space, or no number there, the result is 0.
    return blank == std::string::npos ? 0 : std::atoi(headers.c_str() + blank + 1);
}

/// A header's value (name compared without regard to case); nothing when absent.
std::optional<std::string> HeaderValue(const std::string& headers, std::string_view name) {
    // The search starts after the status line. Each line is split at its first colon, and the
    // whole name must match, e.g. "Content-Length: 12" gives "12". Leading spaces are trimmed from
    // the value, trailing ones are not.
    std::size_t line = headers.find("\r\n");
    while (line != std::string::npos && line + 2 < headers.size()) {
        const std::size_t start = line + 2;
        const std::size_t end = headers.find("\r\n", start);
        const std::string_view field(headers.data() + start, (end == std::string::npos ? headers.size() : end) - start);
        const std::size_t colon = field.find(':');
        if (colon == name.size() && strncasecmp(field.data(), name.data(), name.size()) == 0) {
            std::string_view value = field.substr(colon + 1);
            while (!value.empty() && value.front() == ' ')
                value.remove_prefix(1);
            return std::string(value);
        }
        line = end;
    }
    return std::nullopt;
}

/// A chunked body put together; nothing when it is malformed.
std::optional<std::string> Unchunked(std::string_view body) {
    // Each chunk is a hex size line, its data and a CRLF, and size 0 ends the body, e.g.
    // "5\r\nhello\r\n0\r\n\r\n" gives "hello". An incomplete body also gives nothing, which
    // HttpGetLoopback takes as a sign to read more.
    std::string whole;
    for (;;) {
        const std::size_t lineEnd = body.find("\r\n");
        if (lineEnd == std::string_view::npos)
            return std::nullopt;
        // strtoul stops at the first non-hex character, so a chunk extension after ';' is ignored.
        const std::size_t size = std::strtoul(std::string(body.substr(0, lineEnd)).c_str(), nullptr, 16);
        body.remove_prefix(lineEnd + 2);
        if (size == 0)
            return whole;
        if (size > body.size())
            return std::nullopt;
        whole.append(body.substr(0, size));
        body.remove_prefix(std::min(body.size(), size + 2));
    }
}

// Standard base64 with '=' padding. Each group of three bytes becomes four digits, so 16 bytes
// give 24 characters ending in "==".
std::string Base64(const unsigned char* data, std::size_t size) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < size; i += 3) {
        const uint32_t n = (data[i] << 16) | (i + 1 < size ? data[i + 1] << 8 : 0) | (i + 2 < size ? data[i + 2] : 0);
        text += kDigits[(n >> 18) & 63];
        text += kDigits[(n >> 12) & 63];
        text += i + 1 < size ? kDigits[(n >> 6) & 63] : '=';
        text += i + 2 < size ? kDigits[n & 63] : '=';
    }
    return text;
}

} // namespace

// The accept value is the base64 of SHA-1 over key plus GUID: a 20-byte digest gives 28
// characters. An empty string on digest failure makes open reject the handshake.
std::string WebSocketAcceptFor(std::string_view key) {
    const std::string text = std::string(key) + std::string(kWebSocketGuid);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha1(), nullptr) != 1)
        return {};
    return Base64(digest, length);
}

std::optional<std::string> HttpGetLoopback(uint16_t port, std::string_view path) {
    const Clock::time_point deadline = DeadlineFromNow();
    const int fd = ConnectLoopback(port);
    if (fd < 0)
        return std::nullopt;
    // Connection: close asks the server to end the stream after the body, which the read loop
    // below can take as the end.
    const std::string request = "GET " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                "\r\nConnection: close\r\n\r\n";
    std::string body;
    std::optional<std::string> headers;
    if (SendAll(fd, request, deadline))
        headers = ReceiveHeaders(fd, body, deadline);
    // A failed send, unreadable headers or any status other than 200 gives nothing.
    if (!headers || StatusOf(*headers) != 200) {
        ::close(fd);
        return std::nullopt;
    }
    // The body ends after its length, after its last chunk, or where the server closes; a server that
    // keeps the connection open (as browsers do) is not waited for beyond that.
    const auto encoding = HeaderValue(*headers, "Transfer-Encoding");
    const bool chunked = encoding && strcasecmp(encoding->c_str(), "chunked") == 0;
    const auto lengthText = HeaderValue(*headers, "Content-Length");
    const bool sized = !chunked && lengthText.has_value();
    const std::size_t length = sized ? std::strtoul(lengthText->c_str(), nullptr, 10) : 0;
    std::optional<std::string> whole;
    char chunk[16384];
    // Completeness is checked before each read, so body bytes that came in with the headers are
    // used first. A chunked body is reparsed from the start after each read, and extra bytes
    // beyond Content-Length are dropped. A timeout, error or passing the size cap before
    // completion returns nothing.
    for (;;) {
        if (chunked && (whole = Unchunked(body)))
            break;
        if (sized && body.size() >= length) {
            whole = body.substr(0, length);
            break;
        }
        if (body.size() > kLargestMessage)
            break;
        const ssize_t got = ReceiveSome(fd, chunk, sizeof chunk, deadline);
        // End of stream counts as the end of the body only when neither chunking nor a length says
        // otherwise. An incomplete chunked or sized body stays empty.
        if (got == 0 && !chunked && !sized)
            whole = body; // closed by the server: that is the end of the body
        if (got <= 0)
            break;
        body.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return whole;
}

// The source is left with fd -1, so its destructor neither sends a close frame nor closes the
// socket. The deadline is copied and stays the one fixed at open.
WebSocketConnection::WebSocketConnection(WebSocketConnection&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_deadline(other.m_deadline), m_pending(std::move(other.m_pending)) {}

WebSocketConnection& WebSocketConnection::operator=(WebSocketConnection&& other) noexcept {
    if (this != &other) {
        // The socket held so far is closed directly, without a close frame.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_deadline = other.m_deadline;
        m_pending = std::move(other.m_pending);
    }
    return *this;
}

WebSocketConnection::~WebSocketConnection() {
    if (m_fd >= 0) {
        // The close frame (opcode 8, empty payload) is sent as best effort, and its result is
        // ignored.
        sendFrame(0x8, {});
        ::close(m_fd);
    }
}

std::optional<WebSocketConnection> WebSocketConnection::open(std::string_view url) {
    constexpr std::string_view kScheme = "ws://";
    if (url.substr(0, kScheme.size()) != kScheme)
        return std::nullopt;
    url.remove_prefix(kScheme.size());
    const std::size_t slash = url.find('/');
    const std::string_view authority = url.substr(0, slash);
    const std::string path(slash == std::string_view::npos ? "/" : url.substr(slash));
    const std::size_t colon = authority.rfind(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::string_view host = authority.substr(0, colon);
    if (host != "127.0.0.1" && host != "localhost")
        return std::nullopt; // loopback only
    // strtol stops at the first non-digit. An empty or zero port, or one above 65535, is rejected.
    const long port = std::strtol(std::string(authority.substr(colon + 1)).c_str(), nullptr, 10);
    if (port <= 0 || port > 65535)
        return std::nullopt;
    const Clock::time_point deadline = DeadlineFromNow();
    const int fd = ConnectLoopback(static_cast<uint16_t>(port));
    if (fd < 0)
        return std::nullopt;
    // From here the connection owns the socket, so every early return below closes it through the
    // destructor.
    WebSocketConnection connection(fd, deadline);
    unsigned char nonce[16];
    if (!RandomBytes(nonce, sizeof nonce))
        return std::nullopt;
    const std::string key = Base64(nonce, sizeof nonce);
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: " + std::string(authority) +
                                "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + key +
                                "\r\nSec-WebSocket-Version: 13\r\n\r\n";
    if (!SendAll(fd, request, deadline))
        return std::nullopt;
    // Bytes that arrived after the handshake headers, such as the server's first frames, stay in
    // m_pending for receive.
    const auto headers = ReceiveHeaders(fd, connection.m_pending, deadline);
    if (!headers || StatusOf(*headers) != 101)
        return std::nullopt;
    // Only the server that read our key can answer it: anything else is not the WebSocket we asked for.
    const auto accept = HeaderValue(*headers, "Sec-WebSocket-Accept");
    const std::string expected = WebSocketAcceptFor(key);
    if (!accept || expected.empty() || *accept != expected)
        return std::nullopt;
    return connection;
}

// Buffered bytes are served before the socket is read. False on timeout, end of stream or error;
// whatever was already read is consumed either way.
bool WebSocketConnection::receiveExactly(char* buffer, std::size_t size) {
    const std::size_t buffered = std::min(size, m_pending.size());
    std::memcpy(buffer, m_pending.data(), buffered);
    m_pending.erase(0, buffered);
    buffer += buffered;
    size -= buffered;
    while (size > 0) {
        const ssize_t got = ReceiveSome(m_fd, buffer, size, m_deadline);
        if (got <= 0)
            return false;
        buffer += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool WebSocketConnection::sendFrame(uint8_t opcode, std::string_view payload) {
    std::string frame;
    // Every message is sent as a single frame: FIN plus the opcode.
    frame += static_cast<char>(0x80 | opcode);
    if (payload.size() < 126) {
        // The mask bit is set in every length form, because client frames must be masked. For
        // example, a 300-byte payload is written as 0xFE, 0x01, 0x2C: 126 plus a 16-bit length of
        // 0x012C.
        frame += static_cast<char>(0x80 | payload.size());
    } else if (payload.size() < 65536) {
        frame += static_cast<char>(0x80 | 126);
        frame += static_cast<char>(payload.size() >> 8);
        frame += static_cast<char>(payload.size() & 0xFF);
    } else {
        frame += static_cast<char>(0x80 | 127);
        for (int shift = 56; shift >= 0; shift -= 8)
            frame += static_cast<char>((static_cast<uint64_t>(payload.size()) >> shift) & 0xFF);
    }
    char mask[4];
    if (!RandomBytes(mask, sizeof mask))
        return false;
    frame.append(mask, 4);
    // Each payload byte is XORed with mask byte i % 4.
    for (std::size_t i = 0; i < payload.size(); ++i)
        frame += static_cast<char>(payload[i] ^ mask[i % 4]);
    return SendAll(m_fd, frame, m_deadline);
}

bool WebSocketConnection::send(std::string_view text) {
    // A moved-from connection (fd -1) sends nothing and returns false.
    return m_fd >= 0 && sendFrame(0x1, text);
}

// Frames are read until a final data frame, and continuation payloads are appended to the message.
// A ping is answered with a pong carrying the same payload, a pong is skipped, and a close frame
// ends the message with nothing.
std::optional<std::string> WebSocketConnection::receive() {
    std::string message;
    while (m_fd >= 0) {
        unsigned char head[2];
        if (!receiveExactly(reinterpret_cast<char*>(head), 2))
            return std::nullopt;
        const bool final = head[0] & 0x80;
        const uint8_t opcode = head[0] & 0x0F;
        uint64_t length = head[1] & 0x7F;
        if (length >= 126) {
            unsigned char extended[8];
            const std::size_t bytes = length == 126 ? 2 : 8;
            if (!receiveExactly(reinterpret_cast<char*>(extended), bytes))
                return std::nullopt;
            length = 0;
            for (std::size_t i = 0; i < bytes; ++i)
                length = (length << 8) | extended[i];
        }
        char mask[4] = {0, 0, 0, 0};
        // Server frames normally carry no mask. The zero mask then makes the XOR below change
        // nothing.
        if ((head[1] & 0x80) && !receiveExactly(mask, 4))
            return std::nullopt;
        // Checked before allocating, on the message's running total as well, e.g. fragments of 10
        // MiB and 7 MiB exceed the 16 MiB cap together.
        if (length > kLargestMessage || message.size() + length > kLargestMessage)
            return std::nullopt;
        std::string payload(static_cast<std::size_t>(length), '\0');
        if (!receiveExactly(payload.data(), payload.size()))
            return std::nullopt;
        for (std::size_t i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<char>(payload[i] ^ mask[i % 4]);
        if (opcode == 0x8)
            return std::nullopt;
        if (opcode == 0x9) {
            sendFrame(0xA, payload);
            // A control frame leaves the partial message as it is, so a ping between fragments
            // does not lose what was collected.
            continue;
        }
        if (opcode == 0xA)
            continue;
        message += payload;
        if (final)
            return message;
    }
    // Reached at once for a moved-from connection, whose fd is -1.
    return std::nullopt;
}

} // namespace veskadel
