// The product user of an operating-system account through the user alias file.
#include "TavCor_Reg10/TavReg.h"
#include "TavCor_Reg10/src/UserAlias.h"
#include "tests/support/HeldFifo.h"
#include "tests/support/TestEnvironment.h"

#include "platform/Identity.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>

namespace {

TEST(UserAlias, FindsTheAccountAsWrittenOrQualified) {
    // The cases below expect the account to match bare or prefixed by WS01 or CORP and a
    // backslash, in any letter case, while the prefix OTHER matches nothing.
    const tavcor::AccountNames names{"jdoe", "WS01", "CORP"};
    struct Case {
        const char* lines;
        std::optional<std::string> user;
    };
    // As these cases expect, a line that starts with a digit or a blank, a comment line or a line
    // without a colon maps nobody. A value of only blanks is passed over so the search goes on.
    // The first matching line wins over later ones, a line with non-ASCII bytes does not stop the
    // search, and empty input gives no user.
    const Case cases[] = {
        {"jdoe:designer\n", "designer"},
        {"JDOE:designer\r\n", "designer"},
        {"ws01\\jdoe:local\n", "local"},
        {"corp\\JDoe:domain user\n", "domain user"},
        {"OTHER\\jdoe:x\njdoe2:y\njdo:z\n", std::nullopt},
        {"1jdoe:digit\n jdoe:blank\n", std::nullopt},
        {"# jdoe comment\njdoe\n", std::nullopt},
        {"jdoe:  \r\njdoe:second\n", "second"},
        {"CORP\\jdoe:first\njdoe:second", "first"},
        {"\xC4nne:x\njdoe:sysadm", "sysadm"},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case gets its own stream because reading consumes it.
        std::istringstream lines(c.lines);
        EXPECT_EQ(tavcor::FindAliasUser(lines, names), c.user) << c.lines;
    }
    // An empty account name matches nothing, even against a line that names jdoe.
    std::istringstream lines("jdoe:x\n");
    EXPECT_EQ(tavcor::FindAliasUser(lines, {"", "WS01", "CORP"}), std::nullopt);
}

class CadUserTest : public ::testing::Test {
protected:
    // COMPUTERNAME and USERDOMAIN are set to the WS01 and CORP that the alias lines below qualify
    // the account with.
    void SetUp() override {
        m_env.set("TARVELMOOR_REGISTRY", m_dir / "hives");
        m_env.set("COMPUTERNAME", "WS01");
        m_env.set("USERDOMAIN", "CORP");
    }

    // Stores the server folder as NetPath under the machine hive, then writes the alias file at
    // Net/usralias.cfg below that folder. Only after this call does the mapping find an alias
    // file.
    void useAliasFile(const std::string& text) {
        // An ASSERT in a helper ends only the helper, so the calling test continues even if
        // storing the path failed.
        ASSERT_TRUE(platform::SettingsStore::instance().setString(
            platform::Hive::Machine, "SOFTWARE\\Tarvelmoor\\Shared\\InstallRoot", "NetPath", m_dir / "server"));
        testsupport::WriteFile(m_dir / "server/Net/usralias.cfg", text);
    }

    // m_dir is declared before m_env, so m_env is destroyed first and m_dir last.
    testsupport::TempDir m_dir;
    testsupport::ScopedEnv m_env;
};

TEST_F(CadUserTest, MapsThroughTheAliasFileOfTheNetworkAdministration) {
    char buffer[260];
    // length is in and out: it carries the buffer's capacity in and, on success, the string length
    // plus the terminator out.
    int length = sizeof(buffer);
    // No NetPath is stored yet, so the account comes back unchanged.
    EXPECT_EQ(NSYST_MapOSUserToCADUser("jdoe", buffer, &length), 1) << "no Net path: the account itself";
    EXPECT_STREQ(buffer, "jdoe");

    useAliasFile("# aliases\nWS01\\jdoe:sysadm\nanna:designer\n");
    struct Case {
        const char* account;
        const char* user;
    };
    // jdoe matches through its WS01 qualifier, ANNA matches the lower-case anna, and bert has no
    // line, so bert maps to itself.
    for (Case c : {Case{"jdoe", "sysadm"}, Case{"ANNA", "designer"}, Case{"bert", "bert"}}) {
        // The previous call overwrote length, so the capacity must be set again.
        length = sizeof(buffer);
        EXPECT_EQ(NSYST_MapOSUserToCADUser(c.account, buffer, &length), 1) << c.account;
        EXPECT_STREQ(buffer, c.user);
        EXPECT_EQ(length, static_cast<int>(std::strlen(c.user)) + 1);
    }

    // sysadm has 6 letters and needs 7 bytes with its terminator, so a capacity of 6 fails and
    // reports 7 back.
    length = 6;
    EXPECT_EQ(NSYST_MapOSUserToCADUser("jdoe", buffer, &length), 0);
    EXPECT_EQ(length, 7) << "the size needed";
    // A null length pointer, an empty account or a null account each make the call return 0.
    EXPECT_EQ(NSYST_MapOSUserToCADUser("jdoe", buffer, nullptr), 0);
    EXPECT_EQ(NSYST_MapOSUserToCADUser("", buffer, &length), 0);
    EXPECT_EQ(NSYST_MapOSUserToCADUser(nullptr, buffer, &length), 0);
}

TEST_F(CadUserTest, LoginNameOfTheProcess) {
    const std::string login = platform::UserName();
    ASSERT_FALSE(login.empty());
    // The product user is set up before its name is asked for.
    EXPECT_EQ(NSYST_InitializeCADUser(), 1);
    char buffer[260];
    int length = sizeof(buffer);
    EXPECT_EQ(NSYST_GetUserName(buffer, &length), 1);
    EXPECT_EQ(buffer, login);
    EXPECT_EQ(length, static_cast<int>(login.size()) + 1);

    // A capacity equal to the name length leaves no room for the terminator, so the call fails and
    // reports the size needed.
    length = static_cast<int>(login.size());
    EXPECT_EQ(NSYST_GetUserName(buffer, &length), 0);
    EXPECT_EQ(length, static_cast<int>(login.size()) + 1);
}

// The alias file lies in the shared administration folder: a link planted in its place maps nobody,
// and a FIFO there does not hang whoever asks for the product user.
TEST_F(CadUserTest, AliasFilePlantedAsLinkOrFifoIsNoAliasFile) {
    useAliasFile("jdoe:sysadm\n");
    const std::string alias = m_dir / "server/Net/usralias.cfg";
    // The real file moves aside and a symlink to it takes its place, so the alias data is still
    // reachable through the link.
    std::filesystem::rename(alias, m_dir / "aliases");
    std::filesystem::create_symlink(m_dir / "aliases", alias);
    char buffer[260];
    int length = sizeof(buffer);
    EXPECT_EQ(NSYST_MapOSUserToCADUser("jdoe", buffer, &length), 1);
    EXPECT_STREQ(buffer, "jdoe");

    // The link is removed so that a FIFO can be created at the same path.
    std::filesystem::remove(alias);
    testsupport::HeldFifo fifo(alias);
    length = sizeof(buffer);
    // mapped is written inside the lambda through the by-reference capture and read after the run.
    int mapped = 0;
    // The lookup must finish within five seconds despite the FIFO, and then it falls back to the
    // account itself.
    EXPECT_TRUE(
        fifo.endsWithin(std::chrono::seconds(5), [&] { mapped = NSYST_MapOSUserToCADUser("jdoe", buffer, &length); }));
    EXPECT_EQ(mapped, 1);
    EXPECT_STREQ(buffer, "jdoe");
}

} // namespace
