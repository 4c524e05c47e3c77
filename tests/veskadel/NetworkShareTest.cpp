// Shares through Samba user shares in a private configuration.
#include "VeskadelTest.h"

#include "tests/support/ProcessGroup.h"
#include "veskadel/veskadel.h"

#include <filesystem>

namespace {

using veskadeltest::VeskadelTest;

// Fixture that keeps user shares in the test's own directory instead of the system's.
class NetworkShare : public VeskadelTest {
protected:
    std::string shares;

    void SetUp() override {
        VeskadelTest::SetUp();
        // The test is skipped rather than failed when Samba's command-line tool is absent.
        if (!testsupport::ProgramOnPath("net"))
            GTEST_SKIP() << "Samba's \"net\" program is not installed (package samba-common-bin)";
        shares = dir / "usershares";
        std::filesystem::create_directory(shares);
        // The private configuration puts share definitions in `shares`, and "owner only = no" lets
        // a share point at directories the caller does not own.
        testsupport::WriteFile(dir / "smb.conf", "[global]\n"
                                                 "usershare path = " +
                                                     shares +
                                                     "\n"
                                                     "usershare max shares = 100\n"
                                                     "usershare owner only = no\n");
        // The configuration path is stored under "SambaConfig".
        setShared("SambaConfig", dir / "smb.conf");
    }

    /// The definition Samba keeps for a share, or "" when there is none.
    std::string definition(const std::string& name) const {
        return testsupport::ReadFile(shares + "/" + name).value_or("");
    }
};

// The ACL entry S-1-1-0:F grants Everyone full access; creating a share again with the same name
// replaces its path.
TEST_F(NetworkShare, CreatesAndReplacesAShareOpenToEveryone) {
    const std::string first = dir / "first";
    const std::string second = dir / "second";
    std::filesystem::create_directory(first);
    std::filesystem::create_directory(second);

    EXPECT_EQ(CreateShare("Daten", first.c_str()), 0) << errorLog();
    EXPECT_NE(definition("daten").find("path=" + first + "\n"), std::string::npos) << definition("daten");
    EXPECT_NE(definition("daten").find("usershare_acl=S-1-1-0:F"), std::string::npos) << definition("daten");

    EXPECT_EQ(CreateShare("Daten", second.c_str()), 0) << errorLog();
    EXPECT_NE(definition("daten").find("path=" + second + "\n"), std::string::npos) << definition("daten");
}

// Every bad name, a missing directory and a null name must give 2 and create no definition file.
TEST_F(NetworkShare, RefusesBadNamesAndMissingDirectories) {
    const std::string directory = dir / "d";
    std::filesystem::create_directory(directory);
    for (const std::string& name : {std::string(), std::string("a*b"), std::string("-x"), std::string("a/b"),
                                    std::string("semi;colon"), std::string(81, 'n')})
        EXPECT_EQ(CreateShare(name.c_str(), directory.c_str()), 2) << name;
    EXPECT_EQ(CreateShare("ok", (dir / "missing").c_str()), 2);
    EXPECT_EQ(CreateShare(nullptr, directory.c_str()), 2);
    EXPECT_TRUE(std::filesystem::is_empty(shares));
    EXPECT_NE(errorLog().find("NetShareAdd() failed"), std::string::npos);
}

// With the share directory removed, the old share cannot be deleted or looked up, so the call
// returns 1 instead of replacing it.
TEST_F(NetworkShare, ShareThatCannotBeLookedAtIsNotReplaced) {
    // The user share directory is gone: neither removal nor the look-up can say the name is free.
    std::filesystem::remove(shares);
    EXPECT_EQ(CreateShare("daten", dir.path().c_str()), 1);
    EXPECT_NE(errorLog().find("NetShareDel() failed"), std::string::npos) << errorLog();
}

} // namespace
