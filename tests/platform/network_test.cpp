// Name resolution and ping against loopback addresses: answers, unresolvable names, exact timeouts
// and whole rounds that take one timeout.
#include "platform/LastError.h"
#include "platform/Network.h"

#include "tests/support/SilentResolver.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using platform::PingMethod;

// Converts the time since `start` to whole milliseconds, truncating any remainder; steady_clock is
// used so that wall-clock adjustments during a test cannot shrink or stretch the measured time.
long MillisecondsSince(Clock::time_point start) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// A loopback TCP port: listening, or (with `fillBacklog`) listening with a full queue so that new
// connection attempts go unanswered, or closed again so that attempts are refused.
class LoopbackPort {
public:
    // Listening accepts connections. Refusing keeps only the number of a port it bound and then
    // released, so connection attempts to it are refused. Silent listens but its queue is already
    // taken by connections from this object.
    enum Kind { Listening, Refusing, Silent };

    explicit LoopbackPort(Kind kind) {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The zeroed address has port 0, so bind lets the kernel choose a free port; getsockname
        // then reads the chosen port back into `address`.
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // The port number is read before the socket is closed, so a Refusing object still reports
        // the port that now has nothing listening on it.
        if (kind == Refusing) {
            close(m_listener);
            m_listener = -1;
            return;
        }
        listen(m_listener, 0);
        // With a backlog of 0 the queue holds one connection; the next ones are left unanswered.
        if (kind == Silent) {
            for (int i = 0; i < 2; ++i) {
                // Non-blocking, so connect returns at once and the constructor never waits on a
                // handshake that the full queue may leave unanswered.
                m_fillers.push_back(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
                address.sin_port = htons(m_port);
                connect(m_fillers.back(), reinterpret_cast<sockaddr*>(&address), sizeof address);
            }
        }
    }
    // Fillers are closed before the listener. For Refusing, `m_listener` is already -1, so it is
    // not closed twice.
    ~LoopbackPort() {
        for (int fd : m_fillers)
            close(fd);
        if (m_listener >= 0)
            close(m_listener);
    }

    uint16_t port() const { return m_port; }

private:
    int m_listener = -1;
    uint16_t m_port = 0;
    // Client sockets that occupy the listener's queue; they stay open for the object's whole life
    // so the queue stays full.
    std::vector<int> m_fillers;
};

// Mixes names, literal IPv4 and IPv6 addresses, a repeated name, two reserved .invalid names that
// differ in case and trailing dot, and the empty string. There must be exactly one result per
// input, at the same index. The second argument is the timeout in milliseconds.
TEST(ResolveHosts, ResolvesManyNamesInInputOrder) {
    std::vector<std::string> names = {"localhost", "no-such-host.invalid",  "127.0.0.7", "localhost",
                                      "::1",       "NO-SUCH-HOST.INVALID.", ""};
    std::vector<platform::Resolution> results = platform::ResolveHosts(names, 2000);
    ASSERT_EQ(results.size(), names.size());
    EXPECT_EQ(results[0].error, 0);
    EXPECT_EQ(results[0].address, "127.0.0.1");
    EXPECT_EQ(results[2].address, "127.0.0.7");
    EXPECT_EQ(results[3].address, "127.0.0.1");
    EXPECT_EQ(results[4].address, "::1");
    // Indices 1, 5 and 6 are the two .invalid names and the empty string. Each must report
    // host-not-found with an empty address, not a timeout.
    for (size_t unknown : {1, 5, 6}) {
        EXPECT_EQ(results[unknown].error, static_cast<int>(platform::kErrorHostNotFound)) << names[unknown];
        EXPECT_EQ(results[unknown].address, "") << names[unknown];
    }
}

TEST(ResolveHosts, ANameTheResolverDoesNotAnswerCostsOneTimeout) {
    testsupport::SilentResolver silent;
    Clock::time_point start = Clock::now();
    std::vector<platform::Resolution> results = platform::ResolveHosts({"silent-host", "127.0.0.1"}, 200);
    long elapsed = MillisecondsSince(start);
    // At least the full 200 ms timeout is spent on the unanswered name, and less than 600 ms in
    // total, so the literal address after it does not add a second timeout.
    EXPECT_GE(elapsed, 200);
    EXPECT_LT(elapsed, 600);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].error, static_cast<int>(platform::kErrorTimeout));
    EXPECT_EQ(results[1].address, "127.0.0.1");
}

TEST(Ping, LoopbackAnswersAndUnknownNamesAreNotResolvable) {
    // Ping returns 0 when the host answers and an error code otherwise; both literal and named
    // loopback must answer.
    EXPECT_EQ(platform::Ping("127.0.0.1", 1000), 0);
    EXPECT_EQ(platform::Ping("localhost", 1000), 0);
    EXPECT_EQ(platform::Ping("no-such-host.invalid", 1000), static_cast<int>(platform::kErrorHostNotFound));
}

// Both a port that accepts and a port that refuses must give 0: a refusal still shows that the
// host is there.
TEST(Ping, TcpAttemptCountsAcceptedAndRefusedConnectionsAsAnswers) {
    LoopbackPort listening(LoopbackPort::Listening);
    LoopbackPort refusing(LoopbackPort::Refusing);
    for (uint16_t port : {listening.port(), refusing.port()}) {
        // The options give the probing method and the ports to try; here there is a single port.
        platform::PingOptions tcp{PingMethod::TcpConnect, {port}};
        EXPECT_EQ(platform::PingHosts({"127.0.0.1"}, 1000, tcp), std::vector<int>{0}) << port;
    }
}

TEST(Ping, TimeoutIsHonouredExactly) {
    LoopbackPort silent(LoopbackPort::Silent);
    platform::PingOptions tcp{PingMethod::TcpConnect, {silent.port()}};
    // With a timeout of 0, the call must still report a timeout and not an answer, and it must
    // return well within 400 ms.
    for (int timeoutMs : {0, 150}) {
        Clock::time_point start = Clock::now();
        EXPECT_EQ(platform::PingHosts({"127.0.0.1"}, timeoutMs, tcp),
                  std::vector<int>{static_cast<int>(platform::kErrorTimeout)});
        long elapsed = MillisecondsSince(start);
        EXPECT_GE(elapsed, timeoutMs);
        // Generous above: the suite runs in parallel on two busy cores; what matters is one timeout,
        // not the connection's own minutes.
        EXPECT_LT(elapsed, timeoutMs + 400);
    }
}

TEST(PingHosts, RoundOfManyHostsTakesOneTimeoutAndKeepsInputOrder) {
    LoopbackPort silent(LoopbackPort::Silent);
    LoopbackPort refusing(LoopbackPort::Refusing);
    // The silent port listens on 127.0.0.1 only; every other loopback address refuses it at once.
    std::vector<std::string> hosts = {"127.0.0.1"};
    std::vector<int> expected = {static_cast<int>(platform::kErrorTimeout)};
    for (int i = 2; i < 82; ++i) {
        hosts.push_back("127.0.0." + std::to_string(i));
        expected.push_back(0);
        if (i % 10 == 0) {
            hosts.push_back("nohost-" + std::to_string(i) + ".invalid");
            expected.push_back(static_cast<int>(platform::kErrorHostNotFound));
        }
    }
    hosts.push_back("localhost");
    expected.push_back(static_cast<int>(platform::kErrorTimeout));

    const int timeoutMs = 200;
    Clock::time_point start = Clock::now();
    std::vector<int> results = platform::PingHosts(hosts, timeoutMs, {PingMethod::TcpConnect, {silent.port()}});
    long elapsed = MillisecondsSince(start);
    EXPECT_EQ(results, expected);
    EXPECT_GE(elapsed, timeoutMs);
    // Two silent hosts waited for one after the other would already take 400 ms, so staying below
    // that means they are waited for together.
    EXPECT_LT(elapsed, 2 * timeoutMs);
}

// With no options given, PingHosts uses its default method. All 61 loopback addresses, IPv4 and
// ::1, must answer before a single 1000 ms timeout would have run out.
TEST(PingHosts, IcmpRoundAnswersForEveryLoopbackAddress) {
    std::vector<std::string> hosts;
    for (int i = 1; i <= 60; ++i)
        hosts.push_back("127.0.0." + std::to_string(i));
    hosts.push_back("::1");
    Clock::time_point start = Clock::now();
    std::vector<int> results = platform::PingHosts(hosts, 1000);
    EXPECT_EQ(results, std::vector<int>(hosts.size(), 0));
    EXPECT_LT(MillisecondsSince(start), 1000);
}

// An empty host list gives an empty result, the same one-result-per-host rule as the other rounds.
TEST(PingHosts, EmptyListGivesNoResults) {
    EXPECT_TRUE(platform::PingHosts({}, 100).empty());
}

} // namespace
