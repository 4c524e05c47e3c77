// The tavreg program, run as a process: what it prints, what it leaves in the hives, its exit codes.
#include "platform/HiveFormat.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

const std::string kHead = std::string(platform::kHiveHeader) + "\n\n";

struct ProgramRun {
    int exitCode;
    std::string out;
    std::string err;
};

std::string Quote(const std::string& word) {
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

class TavregTest : public ::testing::Test {
protected:
    ProgramRun tavreg(const std::vector<std::string>& arguments, const std::string& input = "") {
        WriteFile(m_dir / "in", input);
        std::string command = "TARVELMOOR_REGISTRY=" + Quote(m_dir.path()) + " " + Quote(TAVREG_PROGRAM);
        for (const std::string& argument : arguments)
            command += " " + Quote(argument);
        command += " <" + Quote(m_dir / "in") + " >" + Quote(m_dir / "out") + " 2>" + Quote(m_dir / "err");
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, *ReadFile(m_dir / "out"), *ReadFile(m_dir / "err")};
    }

    testsupport::TempDir m_dir;
    std::string m_machine = m_dir / "machine.reg";
};

TEST_F(TavregTest, AddsQueriesAndDeletes) {
    EXPECT_EQ(tavreg({"add", "HKLM", "SOFTWARE\\Tarvelmoor", "/v", "NetPath", "/d", "\\\\SERVER\\share"}).exitCode, 0);
    EXPECT_EQ(
        tavreg({"add", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvelmoor", "/v", "Count", "/t", "REG_DWORD", "/d", "0x2a"})
            .exitCode,
        0);
    EXPECT_EQ(tavreg({"add", "hklm", "software\\tarvelmoor\\Sub", "/ve", "/d", "M\xC3\xBCller"}).exitCode, 0);

    const ProgramRun query = tavreg({"query", "HKLM", "SOFTWARE\\Tarvelmoor"});
    EXPECT_EQ(query.exitCode, 0) << query.err;
    EXPECT_EQ(query.out, "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvelmoor\n"
                         "    NetPath    REG_SZ    \\\\SERVER\\share\n"
                         "    Count    REG_DWORD    0x2a\n"
                         "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvelmoor\\Sub\n");
    EXPECT_EQ(tavreg({"query", "HKLM", "SOFTWARE\\Tarvelmoor\\Sub", "/ve"}).out,
              "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvelmoor\\Sub\n    (Default)    REG_SZ    M\xC3\xBCller\n");
    EXPECT_NE(ReadFile(m_machine)->find("@=\"M\xC3\xBCller\""), std::string::npos) << "the hive is UTF-8";

    EXPECT_EQ(tavreg({"delete", "HKLM", "SOFTWARE\\Tarvelmoor", "/v", "netpath", "/f"}).exitCode, 0);
    const ProgramRun gone = tavreg({"query", "HKLM", "SOFTWARE\\Tarvelmoor", "/v", "NetPath"});
    EXPECT_EQ(gone.exitCode, 1);
    EXPECT_NE(gone.err.find("unable to find"), std::string::npos) << gone.err;

    EXPECT_EQ(tavreg({"delete", "HKLM", "SOFTWARE\\Tarvelmoor"}, "no\n").exitCode, 1) << "asked, and refused";
    EXPECT_EQ(tavreg({"delete", "HKLM", "SOFTWARE\\Tarvelmoor"}, "yes\n").exitCode, 0);
    EXPECT_EQ(tavreg({"query", "HKLM", "SOFTWARE\\Tarvelmoor"}).exitCode, 1);
    EXPECT_EQ(tavreg({"query", "HKCU", "SOFTWARE"}).exitCode, 1) << "the user hive is another file";
}

TEST_F(TavregTest, OverwritesOnlyWhenToldTo) {
    ASSERT_EQ(tavreg({"add", "HKCU", "Settings", "/v", "PingIsAllowed", "/t", "REG_DWORD", "/d", "1"}).exitCode, 0);
    const std::vector<std::string> change = {"add", "HKCU",      "Settings", "/v", "PingIsAllowed",
                                             "/t",  "REG_DWORD", "/d",       "0"};
    EXPECT_EQ(tavreg(change).exitCode, 1) << "no answer is no";
    EXPECT_NE(tavreg({"query", "HKCU", "Settings"}).out.find("0x1"), std::string::npos);
    auto forced = change;
    forced.push_back("/f");
    EXPECT_EQ(tavreg(forced).exitCode, 0);
    EXPECT_NE(tavreg({"query", "HKCU", "Settings"}).out.find("0x0"), std::string::npos);
}

TEST_F(TavregTest, ExportsAndImports) {
    ASSERT_EQ(tavreg({"add", "HKLM", "SOFTWARE\\Tarvelmoor\\Shared", "/v", "Text", "/d", "a \"b\" \\c"}).exitCode, 0);
    const std::string file = m_dir / "shared export.reg";
    ASSERT_EQ(tavreg({"export", "HKLM", "SOFTWARE\\Tarvelmoor", file}).exitCode, 0);
    EXPECT_EQ(*ReadFile(file), kHead + "[SOFTWARE\\Tarvelmoor]\n\n[SOFTWARE\\Tarvelmoor\\Shared]\n"
                                       "\"Text\"=\"a \\\"b\\\" \\\\c\"\n\n");
    EXPECT_EQ(tavreg({"export", "HKLM", "SOFTWARE\\Tarvelmoor", file}).exitCode, 1) << "an existing file is kept";
    EXPECT_EQ(tavreg({"export", "HKLM", "SOFTWARE\\Tarvelmoor", file, "/y"}).exitCode, 0);

    ASSERT_EQ(tavreg({"import", "HKCU", file}).exitCode, 0);
    EXPECT_NE(tavreg({"query", "HKCU", "SOFTWARE\\Tarvelmoor\\Shared"}).out.find("REG_SZ    a \"b\" \\c"),
              std::string::npos);

    const std::string broken = m_dir / "broken.reg";
    WriteFile(broken, kHead + "[New]\n\"v\"=\"C:\\Temp\"\n");
    const std::string before = *ReadFile(m_machine);
    const ProgramRun refused = tavreg({"import", "HKLM", broken});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find(broken + ":4: unknown escape"), std::string::npos) << refused.err;
    EXPECT_EQ(*ReadFile(m_machine), before);
}

TEST_F(TavregTest, RefusesWhatItCannotDo) {
    WriteFile(m_dir / "user.reg", kHead + "[Settings]\n\"v\"=1\n");
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{}, "command is missing"},
        {{"copy", "HKLM", "A"}, "unknown command"},
        {{"query", "HKCR", "A"}, "unknown hive"},
        {{"add", "HKLM"}, "wrong number of arguments"},
        {{"add", "HKLM", "A", "/v", "n", "/t", "REG_DWORD", "/d", "4294967296"}, "Invalid DWORD"},
        {{"add", "HKLM", "A", "/v", "n", "/t", "REG_BINARY", "/d", "00"}, "Invalid type"},
        {{"add", "HKLM", "A", "/v"}, "needs a value"},
        {{"query", "HKLM", "A", "/f"}, "not known to query"},
        {{"import", "HKLM", "/nonexistent/file.reg"}, "/nonexistent/file.reg"},
        {{"query", "HKCU", "Settings"}, "user.reg:4: value missing after"},
        {{"add", "HKCU", "Settings", "/v", "w", "/d", "x"}, "user.reg:4: value missing after"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = tavreg(c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_FALSE(ReadFile(m_machine)) << "nothing refused was written";
}

} // namespace
