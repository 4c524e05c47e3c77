// The user alias file: the current user's line, domain names, the line rules and the writing results.
#include "AsAnotherUser.h"
#include "VeskadelTest.h"

#include "veskadel/src/AccountDatabase.h"
#include "veskadel/veskadel.h"

#include <sys/stat.h>

#include <filesystem>
#include <set>

namespace {

using veskadeltest::VeskadelTest;

/// Accounts as a test wants them.
class FakeAccounts : public veskadel::AccountDatabase {
public:
    // Whatever is stored here becomes the current login name. The tests set a local name,
    // "DOMAIN\name", "name@domain", an empty name and an over-long one.
    std::string login = "anna";
    std::set<std::string> domainAccounts; ///< "DOMAIN\account"

    std::string currentLoginName() const override { return login; }
    bool domainAccountExists(std::string_view domain, std::string_view account) const override {
        // Domain and account are joined with one backslash and looked up with their exact case.
        return domainAccounts.count(std::string(domain) + "\\" + std::string(account)) > 0;
    }
};

class Usralias : public VeskadelTest {
protected:
    FakeAccounts accounts;
    const veskadel::AccountDatabase* previous = nullptr;
    std::string aliasFile;

    void SetUp() override {
        VeskadelTest::SetUp();
        env.set("COMPUTERNAME", "WS01");
        // The previous account database is kept so that TearDown can put it back, and later tests
        // then do not see this fake.
        previous = veskadel::setAccountDatabase(&accounts);
        aliasFile = dir / "usralias";
    }
    void TearDown() override { veskadel::setAccountDatabase(previous); }

    // "<missing>" tells an absent file apart from an empty one.
    std::string alias() const { return testsupport::ReadFile(aliasFile).value_or("<missing>"); }
    /// Temporary files left behind in the temporary directory.
    int leftovers() const {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            count += entry.path().filename().string().starts_with("Tarvelmoorsetup");
        return count;
    }
};

TEST_F(Usralias, CurrentUserIsAddedOnceToAMissingOrExistingFile) {
    EXPECT_EQ(AddCurrentUserToUsralias(aliasFile.c_str()), 0);
    EXPECT_EQ(alias(), "anna:sysadm\n");
    const auto written = std::filesystem::last_write_time(aliasFile);
    // The file is created on the first call. On the second call the name is already there, and the
    // unchanged write time proves nothing was written.
    EXPECT_EQ(AddCurrentUserToUsralias(aliasFile.c_str()), 0);
    EXPECT_EQ(alias(), "anna:sysadm\n");
    EXPECT_EQ(std::filesystem::last_write_time(aliasFile), written) << "the second call writes nothing";

    // Present in another case and with another product user: nothing is written either.
    testsupport::WriteFile(aliasFile, "# users\r\nANNA:cad\r\nbob:cad");
    // The name before the colon is matched without regard to case, and the role after it is not
    // compared.
    EXPECT_EQ(AddCurrentUserToUsralias(aliasFile.c_str()), 0);
    EXPECT_EQ(alias(), "# users\r\nANNA:cad\r\nbob:cad");

    // Missing: appended, and the file keeps its line ends and every line's full text.
    testsupport::WriteFile(aliasFile, "# users \r\nbob:cad:x\r\n\r\nannabel:cad\r\n");
    // "annabel" does not match "anna", because the name must end at the colon. The new line is
    // appended with the CRLF line end the file already uses.
    EXPECT_EQ(AddCurrentUserToUsralias(aliasFile.c_str()), 0);
    EXPECT_EQ(alias(), "# users \r\nbob:cad:x\r\n\r\nannabel:cad\r\nanna:sysadm\r\n");
    EXPECT_EQ(leftovers(), 0);
}

TEST_F(Usralias, DomainAccountsAreAddedWithTheirDomain) {
    // A "DOMAIN\name" login is written as it is. A "name@domain" login is turned into
    // "domain\name".
    for (const auto& [login, line] : {std::pair{"CORP\\anna", "CORP\\anna:sysadm\n"},
                                      std::pair{"anna@corp.example", "corp.example\\anna:sysadm\n"}}) {
        accounts.login = login;
        std::filesystem::remove(aliasFile);
        EXPECT_EQ(AddCurrentUserToUsralias(aliasFile.c_str()), 0) << login;
        EXPECT_EQ(alias(), line) << login;
    }
}

TEST_F(Usralias, LocalAliasLinesGetTheDomainWhereTheDomainKnowsTheAccount) {
    accounts.login = "CORP\\anna";
    accounts.domainAccounts = {"CORP\\bob", "CORP\\1bob", "CORP\\carl"};
    testsupport::WriteFile(aliasFile, "bob:cad:1\n1bob:cad\n# bob:x\nCORP\\carl:cad\neve:cad\nno colon\n");

    // Only "bob" is qualified here. "1bob" stays as it is, although the domain knows it. Comment
    // lines, lines that already name a domain, accounts the domain does not know and lines without
    // a colon are all kept unchanged.
    EXPECT_EQ(AddDomainsToUsralias(aliasFile.c_str()), 0);
    EXPECT_EQ(alias(), "CORP\\bob:cad:1\n1bob:cad\n# bob:x\nCORP\\carl:cad\neve:cad\nno colon\n");

    // Nothing left to qualify: the file is not written again.
    const auto written = std::filesystem::last_write_time(aliasFile);
    EXPECT_EQ(AddDomainsToUsralias(aliasFile.c_str()), 0);
    EXPECT_EQ(std::filesystem::last_write_time(aliasFile), written);
}

TEST_F(Usralias, DomainsNeedADomainAccountAndAFileWithLines) {
    testsupport::WriteFile(aliasFile, "bob:cad\n");
    // A login with no domain part gives -1 before the file is read.
    EXPECT_EQ(AddDomainsToUsralias(aliasFile.c_str()), -1) << "a local account has no domain";

    accounts.login = "CORP\\anna";
    testsupport::WriteFile(aliasFile, "");
    // An empty file and a missing file both give -2, and the missing file is not created.
    EXPECT_EQ(AddDomainsToUsralias(aliasFile.c_str()), -2);
    EXPECT_EQ(AddDomainsToUsralias((dir / "missing").c_str()), -2);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST_F(Usralias, AFileThatMayBeWrittenInADirectoryThatTakesNoNewFilesIsRewrittenInPlace) {
    const std::string locked = dir / "locked";
    std::filesystem::create_directory(locked);
    const std::string file = locked + "/usralias";
    testsupport::WriteFile(file, "bob:cad\n");
    testsupport::WriteFile(errorLogPath(), "");
    // The temporary directory stays writable for everyone, so the temporary copy can still be made
    // there.
    chmod(dir.path().c_str(), 0777); // the temporary directory
    // With mode 0755, only the owner may create entries in this directory, so another user cannot
    // put a new file beside the alias file. The file itself is writable by all, so it must be
    // rewritten where it stands.
    chmod(locked.c_str(), 0755);     // no new file beside the alias file
    chmod(file.c_str(), 0666);
    chmod(errorLogPath().c_str(), 0666);

    const std::optional<int> result =
        veskadeltest::RunAsNobody([&file] { return AddCurrentUserToUsralias(file.c_str()); });
    // RunAsNobody gives no value when the process cannot switch to that account.
    if (!result)
        GTEST_SKIP() << "needs root to act as user 65534";
    EXPECT_EQ(*result, 0);
    EXPECT_EQ(testsupport::ReadFile(file), "bob:cad\nanna:sysadm\n");
    EXPECT_EQ(leftovers(), 0);
}

TEST_F(Usralias, FailuresLeaveTheFileAsItWas) {
    accounts.login = "";
    // An empty login gives -1, and so does a 198-character one. Neither call creates the file.
    EXPECT_EQ(AddCurrentUserToUsralias(aliasFile.c_str()), -1);
    accounts.login = std::string(198, 'a');
    EXPECT_EQ(AddCurrentUserToUsralias(aliasFile.c_str()), -1) << "an over-long name is refused, not cut";
    EXPECT_FALSE(std::filesystem::exists(aliasFile));
    accounts.login = "anna";

    // The alias file's directory does not exist: the copy fails.
    EXPECT_EQ(AddCurrentUserToUsralias((dir / "no/usralias").c_str()), -5);
    // A directory where the file should be cannot be read, and is not replaced.
    std::filesystem::create_directory(dir / "adir");
    EXPECT_EQ(AddCurrentUserToUsralias((dir / "adir").c_str()), -5);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "adir"));

    // No temporary file can be made.
    testsupport::WriteFile(aliasFile, "bob:cad\n");
    // Pointing TMPDIR at a directory that does not exist makes the temporary copy fail with -4.
    // The alias file stays as it was and no temporary file is left.
    env.set("TMPDIR", dir / "no-such-tmp");
    EXPECT_EQ(AddCurrentUserToUsralias(aliasFile.c_str()), -4);
    EXPECT_EQ(alias(), "bob:cad\n");
    EXPECT_EQ(leftovers(), 0);
    // A null path also gives -5.
    EXPECT_EQ(AddCurrentUserToUsralias(nullptr), -5);
}

} // namespace
