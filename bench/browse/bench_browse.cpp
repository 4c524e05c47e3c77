// Two measures of the network browse, each against a baseline of the same run:
//  - expanding a share of 2,000 directories through the SMB provider (a fresh connection, as the
//    baseline makes one) against "smbclient -c ls" of the same share on a private server; then the
//    data-directory marks of all of them, which the dialog looks at after the share has opened;
//  - the dialog listing a domain of 200 hosts of which 150 do not answer: one ping round of 100 ms
//    against one sequential ping into its timeout (150 sequential pings would take 150 timeouts).
// BENCH_SMOKE=1 uses 50 directories and 20 hosts.
#include "bench/support/BenchCompare.h"
#include "bench/support/LoopbackListener.h"
#include "platform/Network.h"
#include "platform/NetworkResources.h"
#include "quillon/window/CDlgBrowseNetwork.h"
#include "tests/support/PrivateSmbServer.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPingMs = 100;
constexpr uint16_t kProbePort = 47446;

double Since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int ExpandShare(int directories) {
    if (std::string why = testsupport::PrivateSmbServer::Unavailable(); !why.empty()) {
        std::printf("share expansion: skipped, %s\n", why.c_str());
        return 0;
    }
    testsupport::TempDir dir;
    std::string share = dir / "share";
    for (int i = 0; i < directories; ++i)
        std::filesystem::create_directories(share + "/dir" + std::to_string(i) + (i % 100 == 0 ? "/PRJ" : ""));
    testsupport::PrivateSmbServer server({{"data", share}});
    const platform::SmbOptions options = platform::SmbOptions::FromEnvironment();
    const std::string listing = "smbclient -s " + server.clientConfig() + " -p " + std::to_string(server.port()) +
                                " -N //127.0.0.1/data -c ls >/dev/null 2>&1";
    bench::RunShell(listing); // the server's helpers start on first use
    size_t listed = 0;
    auto [ours, theirs] = bench::BestOf(
        bench::Smoke() ? 2 : 7, nullptr,
        [&] {
            auto resources = platform::SmbNetworkResources(options);
            auto names = resources ? resources->directoriesOf("\\\\127.0.0.1\\data") : std::nullopt;
            listed = names ? names->size() : 0;
        },
        [&] { bench::RunShell(listing); });
    std::printf("share of %d directories over SMB, %zu listed\n", directories, listed);
    bench::Report("expand the share (SMB provider)", ours, "smbclient -c ls", theirs);

    auto resources = platform::SmbNetworkResources(options);
    if (!resources) {
        std::printf("data-directory marks: the SMB client cannot start\n");
        return 1;
    }
    auto names = resources->directoriesOf("\\\\127.0.0.1\\data");
    auto start = Clock::now();
    int marked = 0;
    for (const std::string& name : names.value_or(std::vector<std::string>()))
        marked += resources->exists("\\\\127.0.0.1\\data\\" + name + "\\PRJ");
    double marks = Since(start);
    std::printf("%d marks found\n", marked);
    bench::Report("then every data-directory mark", marks, "smbclient -c ls", theirs);
    return listed == static_cast<size_t>(directories) ? 0 : 1;
}

int ListDomain(int hosts, int silent) {
    testsupport::TempDir dir;
    testsupport::ScopedEnv env("TARVELMOOR_UNC_ROOT", dir / "unc");
    std::vector<int> keep;
    for (int i = 0; i < hosts; ++i) {
        std::string address = "127.0.1." + std::to_string(i + 1);
        std::filesystem::create_directories(dir / ("unc/" + address));
        if (!bench::ListenOnLoopback(address, kProbePort, i < silent, keep)) {
            std::fprintf(stderr, "cannot listen on %s\n", address.c_str());
            return 1;
        }
    }
    const platform::PingOptions probe{platform::PingMethod::TcpConnect, {kProbePort}};
    auto start = Clock::now();
    platform::PingHosts({"127.0.1.1"}, kPingMs, probe);
    double oneTimeout = Since(start);

    auto resources = platform::MountedNetworkResources();
    int rounds = 0;
    int answered = 0;
    CDlgBrowseNetwork::Services services;
    services.resources = resources.get();
    services.registeredHosts = [] { return std::vector<std::string>(); };
    services.ping = [&](const std::vector<std::string>& names, int timeoutMs) {
        ++rounds;
        std::vector<int> results = platform::PingHosts(names, timeoutMs, probe);
        for (int result : results)
            answered += result == 0;
        return results;
    };
    std::string chosen;
    int created = 0;
    start = Clock::now();
    CDlgBrowseNetwork dialog(nullptr, chosen, CDlgBrowseNetwork::kModeAddHost, created, 1, services);
    double listing = Since(start);
    for (int fd : keep)
        close(fd);
    std::printf("domain of %d hosts, %d silent: %d ping round(s), %d answered\n", hosts, silent, rounds, answered);
    bench::Report("list the domain's hosts (dialog)", listing, "one ping into its timeout", oneTimeout);
    bool met = rounds == 1 && listing <= 2 * kPingMs;
    std::printf("target: one round, at most 2 timeouts of %d ms: %s\n", kPingMs, met ? "met" : "MISSED");
    return rounds == 1 && answered == hosts - silent ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const bool smoke = bench::Smoke();
    int failed = ExpandShare(smoke ? 50 : 2000);
    failed += ListDomain(smoke ? 20 : 200, smoke ? 15 : 150);
    return failed == 0 ? 0 : 1;
}
