// Installation paths and identity: the administration directory, this computer's share path, the
// administration server, trimming and network error texts.
#include "platform/ProductPath.h"
#include "quillon/app/AdminServer.h"
#include "quillon/app/InstallationPaths.h"
#include "quillon/app/NetworkErrorTexts.h"
#include "quillon/app/ThisComputer.h"
#include "tests/support/InstallationBuilder.h"
#include "tests/support/SilentResolver.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Both roots, with and without a trailing backslash, must give exactly "\\ADMIN\data\Net", so a
// doubled separator at the join fails the comparison.
TEST(InstallationPaths, AdministrationDirectoryHasExactlyOneBackslashBeforeNet) {
    for (const char* root : {"\\\\ADMIN\\data", "\\\\ADMIN\\data\\"}) {
        // A fresh builder for each root, so the second run sees no setting left from the first.
        testsupport::InstallationBuilder installation;
        installation.machineSetting("InstallRoot", "NetPath", root);
        std::string directory;
        ASSERT_TRUE(GetAdministrationDirectory(directory));
        EXPECT_EQ(directory, "\\\\ADMIN\\data\\Net") << root;
    }
}

// The cases check that a tab also separates the name from the share, that "ws01" matches WS01
// regardless of case, that the share keeps its inner blanks, and that a file with only another
// host's line finds nothing.
TEST(InstallationPaths, ShareOfThisComputerFollowsTheDataCfgLineRules) {
    struct Case {
        const char* dataCfg;
        const char* share; // null: not found
    };
    const Case cases[] = {
        {"WS01\t\\share with blanks\n", "\\share with blanks"},
        {"ws01 \\data\n", "\\data"},
        {"WS01X \\other\nWS01 \\mine\n", "\\mine"}, // a longer name that contains ours is skipped
        {"ADMIN \\data\n", nullptr},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh builder with ADMIN as the administration host and WS01 as the
        // computer whose line is looked for.
        testsupport::InstallationBuilder installation("ADMIN", "WS01");
        installation.writeAdminFile("data.cfg", c.dataCfg);
        std::string share;
        // Each case gets a fresh builder with ADMIN as the administration host and WS01 as the
        // computer whose line is looked for.
        EXPECT_EQ(GetShareOfThisComputer(share), c.share != nullptr) << c.dataCfg;
        // The result is compared as a bool, so it must be true exactly when the case names a
        // share; the ADMIN-only table must give false.
        if (c.share) {
            EXPECT_EQ(share, c.share) << c.dataCfg;
        }
    }
}

TEST(AdminServer, ServerOfTheNetSetupPath) {
    testsupport::InstallationBuilder installation("ADMIN", "WS01");
    struct Case {
        std::string path;
        // An int, because AdminServerOfPath's result is compared with 1 and 0.
        int found;
        const char* name;
        bool local;
    };
    // One or two leading backslashes and a path under the mounted UNC root all yield the server's
    // name; a native path elsewhere yields this computer, WS01, as a local server; a drive-letter
    // path and the empty path yield 0.
    const Case cases[] = {
        {"\\\\SERVER\\share\\cad", 1, "SERVER", false},
        {"\\SERVER\\share", 1, "SERVER", false},
        {platform::UncRoot() + "/NAS/share", 1, "NAS", false}, // a mounted share, like a mapped drive
        {"/srv/cad", 1, "WS01", true},
        {"C:\\cad", 0, "", false},
        {"", 0, "", false},
    };
    for (const Case& c : cases) {
        std::string name;
        bool local = false;
        EXPECT_EQ(AdminServerOfPath(c.path, name, local), c.found) << c.path;
        // When nothing is found, name and local are not checked.
        if (c.found) {
            EXPECT_EQ(name, c.name) << c.path;
            EXPECT_EQ(local, c.local) << c.path;
        }
    }
}

TEST(AdminServer, NetworkServerLeavesTheAddressAlone) {
    testsupport::InstallationBuilder installation("ADMIN", "WS01");
    std::string address = "untouched", name;
    // With the default networked installation the server is ADMIN, and the address output keeps
    // the value the caller put in.
    EXPECT_EQ(GetAdminServer(&address, name), 1);
    EXPECT_EQ(name, "ADMIN");
    EXPECT_EQ(address, "untouched");
}

// The window asks for the address at every refresh: a name server that does not answer costs it one
// ping's timeout, and the address stays the zero one, as for a name that does not resolve.
TEST(AdminServer, LocalServerWhoseNameDoesNotResolveInTimeKeepsTheZeroAddress) {
    testsupport::InstallationBuilder installation("ADMIN", "WS01");
    // A NetPath below the installation's own native root makes this computer the server, as with
    // the "/srv/cad" case above.
    installation.machineSetting("InstallRoot", "NetPath", installation.root() + "/cad");
    testsupport::SilentResolver silent;
    std::string address, name;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(GetAdminServer(&address, name), 1);
    // The 600 ms bound fails the test if the lookup waits for the resolver instead of giving up
    // after the shorter timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(600));
    EXPECT_EQ(name, "WS01");
    EXPECT_EQ(address, kNoHostAddress);
}

TEST(ThisComputer, TrimBlanksAndUnknownAccount) {
    const std::pair<std::string, std::string> cases[] = {
        {"  name  ", "name"}, {"name", "name"}, {"   ", ""}, {"", ""}, {" a b ", "a b"}};
    // The structured binding copies each pair, so TrimBlanks changes the copy and never the const
    // table.
    for (auto [text, trimmed] : cases) {
        TrimBlanks(text);
        EXPECT_EQ(text, trimmed);
    }
    std::string domain, account;
    // Even for a host the installation never set up, both outputs must come back non-empty.
    GetCurrentAccount(domain, account, "ANYHOST");
    EXPECT_FALSE(domain.empty());
    EXPECT_FALSE(account.empty());
}

TEST(NetworkErrorTexts, KnownTextsAndTheFallback) {
    // Two listed codes give their fixed texts; any other code, negative ones included, gives the
    // "Unknown WSA error [n]" form with the number as passed.
    EXPECT_EQ(NetworkErrorText(11001), "No such host is known.");
    EXPECT_EQ(NetworkErrorText(10061), "No connection could be made because the target machine actively refused it.");
    EXPECT_EQ(NetworkErrorText(10999), "Unknown WSA error [10999]");
    EXPECT_EQ(NetworkErrorText(-5), "Unknown WSA error [-5]");
    // Code 2 is only required to give some non-empty text that does not end in a newline.
    std::string fileNotFound = NetworkErrorText(2);
    EXPECT_FALSE(fileNotFound.empty());
    EXPECT_NE(fileNotFound.back(), '\n');
}

} // namespace
