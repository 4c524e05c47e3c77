// Browsing shares through both providers on one directory tree: the private SMB server shares it as
// \\127.0.0.1\data, the UNC root mounts it as \\HOSTM\data.
#include "platform/NetworkResources.h"

#include "platform/LastError.h"
#include "tests/support/HeldFifo.h"
#include "tests/support/PrivateSmbServer.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace {

using testsupport::PrivateSmbServer;
using testsupport::ReadFile;
using testsupport::WriteFile;
namespace fs = std::filesystem;

struct Provider {
    // name only labels the instantiated tests; smb picks the SMB provider instead of the mounted
    // one.
    const char* name;
    bool smb;
};

// One server for the suite (its first share listing takes seconds); every test gets the tree afresh.
class NetworkResourcesTest : public ::testing::TestWithParam<Provider> {
protected:
    // The share "data" is the same directory that the UNC root exposes as HOSTM\data, so both
    // providers browse one tree. The server is started only if it is available.
    static void SetUpTestSuite() {
        s_dir = std::make_unique<testsupport::TempDir>();
        if (PrivateSmbServer::Unavailable().empty())
            s_server.reset(new PrivateSmbServer({{"data", *s_dir / "unc/HOSTM/data"},
                                                 {"locked", *s_dir / "locked", false},
                                                 {"ro", *s_dir / "ro", true, true}}));
    }
    static void TearDownTestSuite() {
        // The server is stopped before the directories it shares are deleted.
        s_server.reset();
        s_dir.reset();
    }

    void SetUp() override {
        // Set through the fixture's ScopedEnv, so the variable is restored when each test ends.
        m_env.set("TARVELMOOR_UNC_ROOT", *s_dir / "unc");
        m_share = *s_dir / "unc/HOSTM/data";
        // Only the contents are removed; the share directory itself stays, because the server
        // shares it.
        for (const auto& entry : fs::directory_iterator(m_share))
            fs::remove_all(entry.path());
        fs::remove_all(*s_dir / "outside");
        fs::create_directories(m_share + "/plain");
        fs::create_directories(m_share + "/data1/PRJ");
        fs::create_directories(m_share + "/.hidden");
        WriteFile(m_share + "/adm/net/data.cfg", "ADMIN \\data\r\nHOSTB \\data\r\n");
        WriteFile(m_share + "/file.txt", "x");
        fs::create_directories(*s_dir / "outside");
        // The tree is rebuilt before the skip, so the mounted instance never depends on the
        // server.
        if (GetParam().smb) {
            if (!s_server)
                GTEST_SKIP() << PrivateSmbServer::Unavailable();
            m_resources = platform::SmbNetworkResources(platform::SmbOptions::FromEnvironment());
            m_host = "127.0.0.1";
        } else {
            // The link points outside the share and exists only for the mounted provider.
            fs::create_directory_symlink(*s_dir / "outside", m_share + "/link");
            m_resources = platform::MountedNetworkResources();
            m_host = "HOSTM";
        }
        ASSERT_TRUE(m_resources);
    }

    // Builds \\host\data followed by a backslash-led rest, with the host chosen by the provider.
    std::string path(const std::string& rest) const { return "\\\\" + m_host + "\\data" + rest; }

    static inline std::unique_ptr<testsupport::TempDir> s_dir;
    static inline std::unique_ptr<PrivateSmbServer> s_server;
    testsupport::ScopedEnv m_env;
    std::string m_share;
    std::string m_host;
    std::unique_ptr<platform::NetworkResources> m_resources;
};

TEST_P(NetworkResourcesTest, ListsSharesAndDirectoriesWithoutHiddenFilesOrLinks) {
    auto shares = m_resources->sharesOf(m_host);
    ASSERT_TRUE(shares);
    EXPECT_NE(std::find(shares->begin(), shares->end(), "data"), shares->end());
    EXPECT_EQ(std::find(shares->begin(), shares->end(), "IPC$"), shares->end());
    auto directories = m_resources->directoriesOf(path(""));
    ASSERT_TRUE(directories);
    // Order matters in the comparison below. .hidden and file.txt must not appear: the first is
    // hidden, the second is not a directory.
    std::vector<std::string> expected{"adm", "data1", "plain"};
    if (GetParam().smb) // the server shows a link as what it names; the mounted side passes it over
        directories->erase(std::remove(directories->begin(), directories->end(), "link"), directories->end());
    EXPECT_EQ(*directories, expected);
    EXPECT_EQ(m_resources->directoriesOf(path("\\adm")), std::vector<std::string>{"net"});
}

TEST_P(NetworkResourcesTest, TellsDataDirectoriesByTheirPrjWithoutRegardToCase) {
    EXPECT_TRUE(m_resources->exists(path("\\data1\\PRJ")));
    EXPECT_TRUE(m_resources->exists(path("\\DATA1\\prj")));
    // plain has no PRJ, and the lookups above ignore case on every level.
    EXPECT_FALSE(m_resources->exists(path("\\plain\\PRJ")));
    EXPECT_TRUE(m_resources->exists(path("\\adm\\NET\\data.cfg")));
}

TEST_P(NetworkResourcesTest, CreatesPrjAndUsrAndPassesTheWriteTest) {
    ASSERT_TRUE(m_resources->createDirectory(path("\\plain\\Prj")));
    ASSERT_TRUE(m_resources->createDirectory(path("\\plain\\Usr")));
    EXPECT_TRUE(fs::is_directory(m_share + "/plain/Prj"));
    EXPECT_TRUE(fs::is_directory(m_share + "/plain/Usr"));
    // Creating a directory that already exists fails.
    EXPECT_FALSE(m_resources->createDirectory(path("\\plain\\Prj")));
    EXPECT_TRUE(m_resources->writeTest(path("\\plain\\Usr\\__check__")));
    // The write probe leaves no file behind, and fails where the parent is missing.
    EXPECT_FALSE(fs::exists(m_share + "/plain/Usr/__check__"));
    EXPECT_FALSE(m_resources->writeTest(path("\\nothere\\Usr\\__check__")));
    EXPECT_TRUE(m_resources->removeDirectory(path("\\plain\\Usr")));
    EXPECT_FALSE(fs::exists(m_share + "/plain/Usr"));
    // plain still holds Prj, so it cannot be removed.
    EXPECT_FALSE(m_resources->removeDirectory(path("\\plain")));
}

TEST_P(NetworkResourcesTest, ReadsTheFirstLineOfAFile) {
    // The line ends before the CR LF; a cap of 3 cuts it to "ADM".
    EXPECT_EQ(m_resources->readFirstLine(path("\\adm\\net\\data.cfg"), 1024), "ADMIN \\data");
    EXPECT_EQ(m_resources->readFirstLine(path("\\adm\\net\\data.cfg"), 3), "ADM");
    EXPECT_FALSE(m_resources->readFirstLine(path("\\adm\\net\\missing.cfg"), 1024));
}

TEST_P(NetworkResourcesTest, RefusesPathsThatLeaveTheShareOrHoldControlCharacters) {
    for (const std::string& bad : {path("\\..\\..\\etc"),
                                   path("\\pl\x01"
                                        "ain"),
                                   std::string("\\\\") + m_host, std::string("/etc"), path("\\\\plain")}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(m_resources->directoriesOf(bad));
        EXPECT_FALSE(m_resources->createDirectory(bad + "\\Prj"));
    }
    // A host name containing a backslash is refused as well.
    EXPECT_FALSE(m_resources->sharesOf("HOST\\x"));
    // None of the refused paths created anything outside the share, including through the link.
    EXPECT_FALSE(fs::exists(*s_dir / "unc/etc"));
    if (!GetParam().smb) {
        EXPECT_FALSE(m_resources->createDirectory(path("\\link\\Prj")));
        EXPECT_FALSE(fs::exists(*s_dir / "outside/Prj"));
    }
}

TEST_P(NetworkResourcesTest, ADirectoryThatVanishedIsAFailure) {
    ASSERT_TRUE(m_resources->directoriesOf(path("\\plain")));
    fs::remove(m_share + "/plain");
    EXPECT_FALSE(m_resources->directoriesOf(path("\\plain")));
    // The failure must leave a last error set, not zero.
    EXPECT_NE(platform::GetLastError(), 0u);
}

TEST_P(NetworkResourcesTest, TheMountedSideSkipsLinksOutOfTheShare) {
    if (GetParam().smb)
        GTEST_SKIP() << "links are the server's business";
    auto directories = m_resources->directoriesOf(path(""));
    ASSERT_TRUE(directories);
    EXPECT_EQ(std::find(directories->begin(), directories->end(), "link"), directories->end());
    // The mounted side takes its hosts from the UNC root and does not browse.
    auto hosts = m_resources->hostsOf(m_resources->ownDomain());
    EXPECT_FALSE(hosts.browsed);
    EXPECT_EQ(hosts.names, std::vector<std::string>{"HOSTM"});
}

TEST_P(NetworkResourcesTest, TheMountedSideReadsNoFifoInPlaceOfAFile) {
    if (GetParam().smb)
        GTEST_SKIP() << "FIFOs are the server's business";
    testsupport::HeldFifo fifo(m_share + "/adm/net/registered.cfg");
    // Starts non-empty so the check below proves the read really returned nothing.
    std::optional<std::string> line = "stale";
    // The read must finish within five seconds instead of blocking on the FIFO held at the file's
    // path.
    EXPECT_TRUE(fifo.endsWithin(std::chrono::seconds(5), [&] {
        line = m_resources->readFirstLine(path("\\adm\\net\\registered.cfg"), 1024);
    })) << "the read waited on the FIFO";
    EXPECT_FALSE(line);
}

TEST_P(NetworkResourcesTest, ListsAShareOfMoreDirectoriesThanTheHostListHolds) {
    for (size_t i = 0; i < platform::kMaxNetworkEntries + 6; ++i)
        fs::create_directories(m_share + "/plain/d" + std::to_string(i));
    auto directories = m_resources->directoriesOf(path("\\plain"));
    ASSERT_TRUE(directories);
    // All of them are listed, not cut off at kMaxNetworkEntries.
    EXPECT_EQ(directories->size(), platform::kMaxNetworkEntries + 6);
}

INSTANTIATE_TEST_SUITE_P(Providers, NetworkResourcesTest,
                         ::testing::Values(Provider{"smb", true}, Provider{"mounted", false}),
                         [](const auto& info) { return std::string(info.param.name); });

class SmbFailuresTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = std::make_unique<testsupport::TempDir>();
        // data and ro each get a plain directory for the tests to work in.
        fs::create_directories(*s_dir / "data/plain");
        fs::create_directories(*s_dir / "ro/plain");
        if (PrivateSmbServer::Unavailable().empty())
            s_server.reset(new PrivateSmbServer(
                {{"data", *s_dir / "data"}, {"locked", *s_dir / "locked", false}, {"ro", *s_dir / "ro", true, true}}));
    }
    static void TearDownTestSuite() {
        s_server.reset();
        s_dir.reset();
    }

    void SetUp() override {
        // Every test here needs the server, so all are skipped without it.
        if (!s_server)
            GTEST_SKIP() << PrivateSmbServer::Unavailable();
        m_resources = platform::SmbNetworkResources(platform::SmbOptions::FromEnvironment());
        ASSERT_TRUE(m_resources);
    }

    static inline std::unique_ptr<testsupport::TempDir> s_dir;
    static inline std::unique_ptr<PrivateSmbServer> s_server;
    std::unique_ptr<platform::NetworkResources> m_resources;
};

TEST_F(SmbFailuresTest, AShareThatRefusesAnonymousAccessIsAccessDenied) {
    EXPECT_FALSE(m_resources->directoriesOf("\\\\127.0.0.1\\locked"));
    EXPECT_EQ(platform::GetLastError(), platform::kErrorAccessDenied);
}

TEST_F(SmbFailuresTest, TheCredentialsFileOpensAShareThatRefusesAnonymousAccess) {
    // addAccount returns the user name created with this password.
    std::string user = s_server->addAccount("s3cret-pw");
    testsupport::WriteFile(*s_dir / "wrong", "username = " + user + "\npassword = wrong\n");
    testsupport::WriteFile(*s_dir / "right", "username = " + user + "\npassword = s3cret-pw\n");
    for (const char* file : {"wrong", "right"}) {
        platform::SmbOptions options = platform::SmbOptions::FromEnvironment();
        options.credentialsFile = *s_dir / file;
        auto resources = platform::SmbNetworkResources(options);
        ASSERT_TRUE(resources);
        // Only the right password opens the locked share.
        EXPECT_EQ(resources->directoriesOf("\\\\127.0.0.1\\locked").has_value(), std::string(file) == "right") << file;
        EXPECT_TRUE(resources->directoriesOf("\\\\127.0.0.1\\data")); // guests still come in anonymously
    }
}

TEST_F(SmbFailuresTest, AReadOnlyShareFailsTheWriteTest) {
    EXPECT_FALSE(m_resources->createDirectory("\\\\127.0.0.1\\ro\\plain\\Prj"));
    EXPECT_FALSE(m_resources->writeTest("\\\\127.0.0.1\\ro\\plain\\__check__"));
    EXPECT_EQ(platform::GetLastError(), platform::kErrorAccessDenied);
}

TEST_F(SmbFailuresTest, AServerThatWentAwayIsAFailureNotAHang) {
    testsupport::TempDir own;
    fs::create_directories(own / "data/plain");
    // A server of its own, so stopping it leaves the suite's server running.
    PrivateSmbServer server({{"data", own / "data"}});
    m_resources = platform::SmbNetworkResources(platform::SmbOptions::FromEnvironment());
    ASSERT_TRUE(m_resources->directoriesOf("\\\\127.0.0.1\\data"));
    server.stop();
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(m_resources->directoriesOf("\\\\127.0.0.1\\data\\plain"));
    EXPECT_FALSE(m_resources->sharesOf("127.0.0.1"));
    // The failures after the stop must come back within 12 seconds in total.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(12));
}

TEST_F(SmbFailuresTest, WithoutNetBiosTheDomainIsTheClientsWorkgroupAndNoHostsAreBrowsed) {
    // WORKGROUP serves as the only domain, as the domain of any host, and as a domain with no
    // browsed hosts.
    EXPECT_EQ(m_resources->domains(), std::vector<std::string>{"WORKGROUP"});
    EXPECT_FALSE(m_resources->hostsOf("WORKGROUP").browsed);
    EXPECT_EQ(m_resources->domainOfHost("127.0.0.1"), "WORKGROUP");
}

} // namespace
