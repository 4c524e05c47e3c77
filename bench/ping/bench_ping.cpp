// Pings 200 loopback addresses (127.0.0.2 to 127.0.0.201) and 50 unresolvable names in one round
// with a 200 ms timeout, twice: once as they answer, once with every address silent (a TCP port
// whose queue is full). The baseline, measured in the same run, is one sequential ping that runs into
// its timeout; the sequential estimate is one timeout per host. BENCH_SMOKE=1 pings a few hosts only.
#include "bench/support/BenchCompare.h"
#include "bench/support/LoopbackListener.h"
#include "platform/Network.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTimeoutMs = 200;
constexpr uint16_t kSilentPort = 47445;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int CountAnswered(const std::vector<int>& results) {
    int answered = 0;
    for (int result : results)
        answered += result == 0;
    return answered;
}

} // namespace

int main() {
    const bool smoke = bench::Smoke();
    const int addresses = smoke ? 10 : 200;
    const int names = smoke ? 3 : 50;

    std::vector<std::string> hosts;
    for (int i = 0; i < addresses; ++i)
        hosts.push_back("127.0.0." + std::to_string(2 + i));
    for (int i = 0; i < names; ++i)
        hosts.push_back("nohost-" + std::to_string(i) + ".invalid");

    std::vector<int> keep;
    for (int i = 0; i < addresses; ++i) {
        if (!bench::ListenOnLoopback(hosts[static_cast<size_t>(i)], kSilentPort, true, keep)) {
            std::fprintf(stderr, "cannot make %s silent\n", hosts[static_cast<size_t>(i)].c_str());
            return 1;
        }
    }
    const platform::PingOptions silentTcp{platform::PingMethod::TcpConnect, {kSilentPort}};

    Clock::time_point start = Clock::now();
    const int baselineResult = platform::PingHosts({hosts[0]}, kTimeoutMs, silentTcp).front();
    const double oneTimeout = MillisecondsSince(start);

    start = Clock::now();
    std::vector<int> answering = platform::PingHosts(hosts, kTimeoutMs);
    const double answeringRound = MillisecondsSince(start);

    start = Clock::now();
    std::vector<int> silent = platform::PingHosts(hosts, kTimeoutMs, silentTcp);
    const double silentRound = MillisecondsSince(start);

    for (int fd : keep)
        close(fd);

    const size_t total = hosts.size();
    std::printf("hosts: %d loopback addresses + %d unresolvable names, timeout %d ms\n", addresses, names, kTimeoutMs);
    std::printf("baseline, one sequential ping into its timeout: %8.1f ms (result %d)\n", oneTimeout, baselineResult);
    std::printf("sequential estimate, %zu x %d ms:                %8.1f ms\n", total, kTimeoutMs,
                static_cast<double>(total) * kTimeoutMs);
    std::printf("round, hosts answering:        %8.1f ms, %d answered, ratio to one timeout %.2f\n", answeringRound,
                CountAnswered(answering), answeringRound / oneTimeout);
    std::printf("round, every address silent:   %8.1f ms, %d answered, ratio to one timeout %.2f\n", silentRound,
                CountAnswered(silent), silentRound / oneTimeout);
    std::printf("target: a round below 400 ms: %s\n", answeringRound < 400 && silentRound < 400 ? "met" : "MISSED");
    return 0;
}
