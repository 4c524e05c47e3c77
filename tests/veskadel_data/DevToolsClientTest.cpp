// The debugging-port collection against a small scripted server on the loopback address: a chunked
// target list, a page answered over WebSocket with a ping that arrives with the handshake's answer,
// an event and a fragmented reply, a target that is no page, one whose address is not on this
// machine, and a server whose handshake answer does not belong to the client's key.
#include "veskadel/veskadel.h"

#include "platform/Settings.h"
#include "tests/support/TestEnvironment.h"
#include "veskadel/src/LoopbackClient.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace {

class ScriptedDevToolsServer {
public:
    /// `answersTheKey`: the 101 answer carries the Sec-WebSocket-Accept of the client's key.
    explicit ScriptedDevToolsServer(bool answersTheKey = true) : m_answersTheKey(answersTheKey) {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        const timeval timeout{5, 0}; // a client that never comes fails the test instead of hanging it
        setsockopt(m_listener, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(m_listener, 4) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~ScriptedDevToolsServer() {
        if (m_thread.joinable())
            m_thread.join();
        close(m_listener);
    }
    int port() const { return m_port; }
    std::string expression; ///< what the client asked the page to evaluate

private:
    static std::string Receive(int fd, std::size_t size) {
        std::string data(size, '\0');
        std::size_t got = 0;
        while (got < size) {
            const ssize_t n = recv(fd, data.data() + got, size - got, 0);
            if (n <= 0)
                return {};
            got += static_cast<std::size_t>(n);
        }
        return data;
    }
    static std::string Headers(int fd) {
        std::string data;
        while (data.find("\r\n\r\n") == std::string::npos) {
            char c;
            if (recv(fd, &c, 1, 0) != 1)
                break;
            data += c;
        }
        return data;
    }
    /// One client frame, unmasked.
    static std::string ClientFrame(int fd) {
        const std::string head = Receive(fd, 2);
        if (head.size() != 2)
            return {};
        std::size_t length = static_cast<unsigned char>(head[1]) & 0x7F;
        if (length == 126) {
            const std::string extended = Receive(fd, 2);
            length = (static_cast<unsigned char>(extended[0]) << 8) | static_cast<unsigned char>(extended[1]);
        }
        const std::string mask = Receive(fd, 4);
        std::string payload = Receive(fd, length);
        for (std::size_t i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<char>(payload[i] ^ mask[i % 4]);
        return payload;
    }
    static std::string Frame(unsigned char first, const std::string& payload) {
        std::string frame(1, static_cast<char>(first));
        frame += static_cast<char>(payload.size()); // the script's frames stay below 126 bytes
        frame += payload;
        return frame;
    }
    static void ServerFrame(int fd, unsigned char first, const std::string& payload) {
        const std::string frame = Frame(first, payload);
        send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
    }

    void serve() {
        const int list = accept(m_listener, nullptr, nullptr);
        if (list < 0)
            return;
        Headers(list);
        const std::string port = std::to_string(m_port);
        const std::string body = "[{\"type\":\"page\",\"webSocketDebuggerUrl\":\"ws://127.0.0.1:" + port +
                                 "/devtools/page/A\"},{\"type\":\"service_worker\",\"webSocketDebuggerUrl\":\"ws://"
                                 "127.0.0.1:" +
                                 port +
                                 "/devtools/page/B\"},{\"type\":\"page\",\"webSocketDebuggerUrl\":\"ws://"
                                 "192.0.2.1:" +
                                 port + "/devtools/page/C\"}]";
        char size[16];
        std::snprintf(size, sizeof size, "%zx", body.size() - 10);
        const std::string reply = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + std::string(size) + "\r\n" +
                                  body.substr(0, body.size() - 10) + "\r\na\r\n" + body.substr(body.size() - 10) +
                                  "\r\n0\r\n\r\n";
        send(list, reply.data(), reply.size(), MSG_NOSIGNAL);
        close(list);

        const int page = accept(m_listener, nullptr, nullptr);
        if (page < 0)
            return;
        const std::string handshake = Headers(page);
        const std::size_t keyAt = handshake.find("Sec-WebSocket-Key: ");
        const std::string key =
            keyAt == std::string::npos ? "" : handshake.substr(keyAt + 19, handshake.find("\r\n", keyAt) - keyAt - 19);
        // The first frame travels in the same packet as the handshake's answer.
        const std::string upgrade = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                    "Sec-WebSocket-Accept: " +
                                    (m_answersTheKey ? veskadel::WebSocketAcceptFor(key) : std::string("x")) +
                                    "\r\n\r\n" + Frame(0x89, "are you there");
        send(page, upgrade.data(), upgrade.size(), MSG_NOSIGNAL);
        if (!m_answersTheKey) {
            close(page);
            return;
        }
        const auto request = nlohmann::json::parse(ClientFrame(page), nullptr, false);
        if (request.contains("params") && request["params"].contains("expression"))
            expression = request["params"]["expression"].get<std::string>();
        const std::string pong = ClientFrame(page);
        ServerFrame(page, 0x81, "{\"method\":\"Runtime.executionContextCreated\"}");
        ServerFrame(page, 0x01, "{\"id\":1,\"result\":{\"result\":{\"type\":\"object\",");
        ServerFrame(page, 0x80, "\"value\":{\"r\":0,\"t\":\"" + pong + " \\u00e4\"}}}}");
        ClientFrame(page); // the client's closing frame
        close(page);
    }

    bool m_answersTheKey;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};

void UseDebuggingPort(int port) {
    ASSERT_TRUE(platform::SettingsStore::instance().setString(
        platform::Hive::User, "SOFTWARE\\Tarvelmoor\\Shared\\Settings", "BrowserDebugPort", std::to_string(port)));
}

TEST(DevToolsCollection, ReadsPagesOnTheLoopbackAddressOnly) {
    ScriptedDevToolsServer server;
    ASSERT_NE(server.port(), 0);
    testsupport::TempDir registry;
    testsupport::ScopedEnv env("TARVELMOOR_REGISTRY", registry.path());
    UseDebuggingPort(server.port());
    char out[200] = "";
    // The first page answers, the worker is skipped, the third page lies elsewhere and is not asked.
    EXPECT_EQ(getTagFromIEs("Feld \"1\"", out), 1);
    EXPECT_STREQ(out, "areyouthere\xE4"); // the ping's text came back in the pong
    EXPECT_NE(server.expression.find("(\"Feld \\\"1\\\"\")"), std::string::npos) << server.expression;
}

TEST(DevToolsCollection, AHandshakeAnswerThatIsNotForOurKeyIsRefused) {
    ScriptedDevToolsServer server(false);
    ASSERT_NE(server.port(), 0);
    testsupport::TempDir registry;
    testsupport::ScopedEnv env("TARVELMOOR_REGISTRY", registry.path());
    UseDebuggingPort(server.port());
    char out[200] = "old";
    EXPECT_EQ(getTagFromIEs("Feld", out), -1); // the page's document could not be reached
    EXPECT_STREQ(out, "");
}

TEST(WebSocketAccept, IsTheProtocolsAnswerToTheKey) {
    // The example of RFC 6455, section 1.3.
    EXPECT_EQ(veskadel::WebSocketAcceptFor("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

} // namespace
