// The tavprj program, run as a process against a small installation: the three lists in both forms,
// the states and check-out holders of projects, its command line and exit codes, and that it only reads.
#include "platform/FileSystem.h"
#include "quillon/checkout/CheckoutFiles.h"
#include "TavCor_FileAccess20/ProjectRecord.h"
#include "tests/support/InstallationBuilder.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// Exit code, standard output and standard error of one run.
struct ProgramRun {
    int exitCode;
    std::string out;
    std::string err;
};

// A trailing separator gives no empty last part, so "a\nb\n" splits into two lines. Empty fields
// in the middle are kept. Tabs are the exception: a trailing tab adds the empty last field, so
// "a\t\t" gives {"a", "", ""} and a line with empty checkout fields still counts all ten.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (separator == '\t' && !text.empty() && text.back() == '\t')
        parts.push_back("");
    return parts;
}

// Wraps a word in single quotes for the shell. An inner quote closes the quoting, adds an escaped
// quote and reopens it, so it's becomes 'it'\''s'.
std::string Quote(const std::string& word) {
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

PRJ Record(const std::string& name, const std::string& host, uint32_t number, uint8_t status = 0) {
    PRJ record;
    record.name = PadProjectName(name);
    record.host = host;
    record.number = number;
    record.owner = 1;
    record.setStatus(status);
    // Four member bytes, all cleared before users 1 and 2 are set, so the record never carries
    // stray members.
    record.members.assign(4, 0);
    record.setMember(1, true);
    record.setMember(2, true);
    return record;
}

// Runs tavprj with the environment of the test's installation; standard input is empty.
class TavprjRun : public ::testing::Test {
protected:
    // The program always gets quoted words, so names with spaces or quotes reach it unchanged.
    ProgramRun tavprj(const std::vector<std::string>& arguments) {
        std::string command = Quote(TAVPRJ_PROGRAM);
        for (const std::string& argument : arguments)
            command += " " + Quote(argument);
        // Input comes from /dev/null and the two outputs go to files in the test directory, which
        // are read back after the run.
        command += " </dev/null >" + Quote(m_dir / "out") + " 2>" + Quote(m_dir / "err");
        const int status = std::system(command.c_str());
        // system returns a wait status; a run that did not exit normally counts as -1.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, *ReadFile(m_dir / "out"), *ReadFile(m_dir / "err")};
    }

    testsupport::TempDir m_dir;
};

class TavprjTest : public TavprjRun {
protected:
    void SetUp() override {
        // A host besides the administration server and two users, user 1 owning an account on the
        // server; the run is logged in as that user.
        installation.addHost("HOSTB").addUser("anna", "ADMIN", 1, true).addUser("bert", "HOSTB", 2).loginAs("anna");
        std::string administration = "04n0000004\n";
        for (const PRJ& record : {Record("Bridge", "ADMIN", 1), Record("Br\xFC\x63ke 2", "HOSTB", 2),
                                  Record("Tower", "HOSTB", 3, kFlagLocked), Record("Quay", "HOSTB", 4, kFlagMovedOut)})
            administration += FormatRecordLine(record, 1) + "\n";
        installation.writeAdminFile("project.dat", administration);
        // Only Bridge gets its project directory created.
        installation.addProjectDirectory("ADMIN", "n0000001.prj");
    }

    std::string prj(const std::string& host, const std::string& entry) const {
        return installation.nativeProjectRoot(host) + "/" + entry;
    }

    testsupport::InstallationBuilder installation{"ADMIN", "WS01"};
};

TEST_F(TavprjTest, ProjectsAreOneLinePerProjectWithStateAndHolder) {
    // Tower was checked out on its own, Quay went with its host.
    ASSERT_EQ(WriteProjectCheckoutFile(nullptr, PadProjectName("Tower"), "\\\\HOSTB\\data\\prj\\n0000003.prj", "site"),
              1);
    // Tower gets a checkout file of its own, while Quay is named in the checkout file of its host.
    // Both must show as checked out.
    const CheckoutEntry quay{"HOSTB", "Quay", "\\\\HOSTB\\data\\prj\\n0000004.prj"};
    ASSERT_EQ(WriteHostCheckoutFile(nullptr, {&quay, 1}, "away"), 1);

    const ProgramRun run = tavprj({"projects"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Split(run.out, '\n');
    ASSERT_EQ(lines.size(), 4u) << run.out;
    // The members field leaves out the owner, so only the second user is listed. The last three
    // fields are empty: Bridge is not checked out.
    EXPECT_EQ(lines[0], "Bridge\t1\tADMIN\t" + prj("ADMIN", "n0000001.prj") + "\tanna\tbert\tnormal\t\t\t");
    // The single byte 0xFC in the record comes out as the two UTF-8 bytes C3 BC.
    EXPECT_EQ(lines[1], "Br\xC3\xBC"
                        "cke 2\t2\tHOSTB\t" +
                            prj("HOSTB", "n0000002.prj") + "\tanna\tbert\tnormal\t\t\t");
    // Both checked-out projects show their state, the holder's account and computer, and a date of
    // 19 characters with 'T' at index 10.
    for (const auto& [line, state] : {std::pair{lines[2], "locked"}, std::pair{lines[3], "moved out"}}) {
        const std::vector<std::string> fields = Split(line, '\t');
        ASSERT_EQ(fields.size(), 10u) << line;
        EXPECT_EQ(fields[6], state);
        EXPECT_FALSE(fields[7].empty()) << "the holder's account";
        EXPECT_EQ(fields[8], "WS01");
        EXPECT_EQ(fields[9].size(), 19u) << fields[9]; // yyyy-mm-ddThh:mm:ss
        EXPECT_EQ(fields[9][10], 'T') << fields[9];
    }

    // "hostb" still selects HOSTB, so host names match regardless of case; the three projects
    // there remain.
    const ProgramRun hostB = tavprj({"projects", "--host", "hostb"});
    EXPECT_EQ(hostB.exitCode, 0);
    EXPECT_EQ(Split(hostB.out, '\n').size(), 3u);
}

TEST_F(TavprjTest, JsonHoldsTheSameFieldsTyped) {
    const ProgramRun run = tavprj({"--json", "projects", "-H", "ADMIN"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // In JSON, members become an array and an absent checkout becomes null rather than an empty
    // string.
    EXPECT_EQ(run.out, "[\n{\"name\":\"Bridge\",\"number\":1,\"host\":\"ADMIN\",\"path\":\"" +
                           prj("ADMIN", "n0000001.prj") +
                           "\",\"owner\":\"anna\",\"members\":[\"bert\"],\"state\":\"normal\","
                           "\"checkout_user\":null,\"checkout_computer\":null,\"checkout_date\":null}\n]\n");
    // Options may follow the command, and --host also takes its value after '='.
    const ProgramRun utf8 = tavprj({"projects", "--json", "--host=HOSTB"});
    EXPECT_NE(utf8.out.find("\"name\":\"Br\xC3\xBC\x63ke 2\""), std::string::npos) << utf8.out;
    EXPECT_EQ(tavprj({"checkouts", "--json"}).out, "[]\n");
    const CheckoutEntry quay{"HOSTB", "Quay", "\\\\HOSTB\\data\\prj\\n0000004.prj"};
    ASSERT_EQ(WriteHostCheckoutFile(nullptr, {&quay, 1}, "a \"quoted\"\nline\x01"), 1);
    EXPECT_NE(tavprj({"checkouts", "--json"}).out.find("\"comment\":\"a \\\"quoted\\\"\\nline\\u0001\""),
              std::string::npos);
}

TEST_F(TavprjTest, EveryRowKeepsItsOwnNumberOwnerMembersAndState) {
    // Rows that share their owner, members and state share rendered text: every mix, in an order that
    // changes all of them from row to row, and numbers of every width.
    const uint32_t kNumbers[] = {1, 9, 10, 99, 100, 4711, 65536, 1000000, 9999999, 1234567, 20, 300};
    // 4 owners × 5 member sets × 4 states give 80 rows, and the twelve numbers cycle through them,
    // so neighbouring rows differ in every field.
    const std::vector<std::vector<uint32_t>> kMemberSets = {{}, {1}, {2}, {1, 2}, {2, 7}};
    const std::pair<uint8_t, std::string> kStates[] = {{0, "normal"},
                                                       {kFlagLocked, "locked"},
                                                       {kFlagMovedOut, "moved out"},
                                                       {kFlagLocked | kFlagMovedOut, "locked,moved out"}};
    // Indexed by user number: users 0 and 7 have no name, so such an owner or member leaves its
    // place empty.
    const std::string kNames[] = {"", "anna", "bert", "", "", "", "", ""};
    std::string administration = "04n9999999\n";
    std::vector<std::string> expected;
    size_t row = 0;
    for (uint32_t owner : {0u, 1u, 2u, 7u})
        for (const std::vector<uint32_t>& members : kMemberSets)
            for (const auto& [status, state] : kStates) {
                // row is raised before the name is built, so the rows are named P1 to P80.
                const uint32_t number = kNumbers[row++ % std::size(kNumbers)];
                PRJ record = Record("P" + std::to_string(row), "HOSTB", number, status);
                record.owner = owner;
                // Record has already set users 1 and 2, so the members are cleared before the set
                // of this row goes in.
                record.members.assign(4, 0);
                std::string memberNames;
                for (uint32_t member : members) {
                    record.setMember(member, true);
                    // The owner is never repeated among the members, and members without a name
                    // are left out.
                    if (member != owner && !kNames[member].empty())
                        memberNames += (memberNames.empty() ? "" : ",") + kNames[member];
                }
                administration += FormatRecordLine(record, 1) + "\n";
                char entry[16];
                // The directory name pads the number to seven digits: 4711 gives n0004711.prj.
                std::snprintf(entry, sizeof entry, "n%07u.prj", number);
                expected.push_back("P" + std::to_string(row) + "\t" + std::to_string(number) + "\tHOSTB\t" +
                                   prj("HOSTB", entry) + "\t" + kNames[owner] + "\t" + memberNames + "\t" + state +
                                   "\t\t\t");
            }
    // With kFlagByName the directory takes the project's name, Zero.prj, in place of a numbered
    // one.
    PRJ zero = Record("Zero", "HOSTB", 0, kFlagByName);
    administration += FormatRecordLine(zero, 1) + "\n";
    expected.push_back("Zero\t0\tHOSTB\t" + prj("HOSTB", "Zero.prj") + "\tanna\tbert\tnormal\t\t\t");
    installation.writeAdminFile("project.dat", administration);

    const ProgramRun run = tavprj({"projects"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The whole output is compared line by line in file order, so any row that took another row's
    // text fails.
    EXPECT_EQ(Split(run.out, '\n'), expected);
}

TEST_F(TavprjTest, EscapesOfABytePlacedAnywhereInATextOfAnyLength) {
    // Names are scanned a word at a time, the last bytes as an overlapping word: every length up to
    // past two words, with the byte to escape at every place, in JSON and in the tab-separated form
    // (which escapes only the backslash of these).
    struct Escape {
        char byte;
        std::string json;
        std::string tab;
    };
    // In the tab form only the backslash is escaped, by doubling; the quote and the control bytes
    // pass through raw.
    const Escape kEscapes[] = {
        {'"', "\\\"", "\""}, {'\\', "\\\\", "\\\\"}, {'\x01', "\\u0001", "\x01"}, {'\x1F', "\\u001f", "\x1F"}};
    std::string administration = "04n0000200\n";
    std::vector<std::string> json, tab;
    uint32_t number = 0;
    // Lengths 1 to 17 with the byte at every place give 153 names. Each escape is chosen from the
    // number before it is raised, so the four escapes take turns.
    for (size_t length = 1; length <= 17; ++length)
        for (size_t at = 0; at < length; ++at) {
            const Escape& escape = kEscapes[number % std::size(kEscapes)];
            std::string name(length, 'a');
            name[at] = escape.byte;
            administration += FormatRecordLine(Record(name, "ADMIN", ++number), 1) + "\n";
            const std::string before(at, 'a'), after(length - at - 1, 'a');
            json.push_back("\"name\":\"" + before + escape.json + after + "\",\"number\":" + std::to_string(number) +
                           ",");
            tab.push_back(before + escape.tab + after + "\t" + std::to_string(number) + "\tADMIN\t");
        }
    installation.writeAdminFile("project.dat", administration);

    const ProgramRun run = tavprj({"projects", "--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const std::string& field : json)
        EXPECT_NE(run.out.find(field), std::string::npos) << field;
    // rfind with position 0 checks that each line starts with its expected name, number and host,
    // in order.
    const std::vector<std::string> lines = Split(tavprj({"projects"}).out, '\n');
    ASSERT_EQ(lines.size(), tab.size());
    for (size_t i = 0; i < tab.size(); ++i)
        EXPECT_EQ(lines[i].rfind(tab[i], 0), 0u) << lines[i];
}

TEST_F(TavprjTest, ALockInformationFileHeldOpenIsInUse) {
    const std::string lockInfo = "\\\\ADMIN\\data\\prj\\n0000001.prj\\prjlock.inf";
    // The test holds the project's lock-information file open with no sharing.
    auto held = platform::File::open(lockInfo, platform::Access::ReadWrite, platform::ShareMode::ShareNone,
                                     platform::Disposition::CreateAlways);
    ASSERT_TRUE(held);
    const std::string normal = "Bridge\t1\tADMIN\t" + prj("ADMIN", "n0000001.prj") + "\tanna\tbert\tnormal";
    // Only with --in-use is that file tried; the open handle then makes the state "in use".
    EXPECT_NE(tavprj({"projects", "--in-use"}).out.find("\tanna\tbert\tin use\t"), std::string::npos);
    EXPECT_NE(tavprj({"projects"}).out.find(normal), std::string::npos) << "tested only when asked";
    // Once the handle is released, the short option -u finds the project normal again.
    held.reset();
    EXPECT_NE(tavprj({"projects", "-u"}).out.find(normal), std::string::npos);
}

TEST_F(TavprjTest, ALinkProjectShowsTheDirectoryItNamesAndIsTestedThere) {
    const std::string administration = installation.nativeAdminDirectory() + "/project.dat";
    // Archive is added as a link project, and its link file names a directory under HOSTB.
    installation.writeAdminFile("project.dat", *ReadFile(administration) +
                                                   FormatRecordLine(Record("Archive", "HOSTB", 5, kFlagLink), 1) +
                                                   "\n");
    installation.addLinkFile("HOSTB", "n0000005.prj", "\\\\HOSTB\\data\\old\\Archive");
    const std::string target = installation.uncRoot() + "/HOSTB/data/old/Archive";
    std::filesystem::create_directories(target);
    auto held = platform::File::open("\\\\HOSTB\\data\\old\\Archive\\prjlock.inf", platform::Access::ReadWrite,
                                     platform::ShareMode::ShareNone, platform::Disposition::CreateAlways);
    ASSERT_TRUE(held);
    const ProgramRun run = tavprj({"projects", "--in-use", "--host", "HOSTB"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The path field shows the directory the link names, and the lock held there makes it "in
    // use".
    EXPECT_NE(run.out.find("Archive\t5\tHOSTB\t" + target + "\tanna\tbert\tin use\t"), std::string::npos) << run.out;
}

TEST_F(TavprjTest, AProjectCheckoutFileIsFoundInAnyCaseAndOnlyForItsEntry) {
    // Archive's directory is named after it; Xrchive's entry has the same length and last letter.
    const std::string administration = installation.nativeAdminDirectory() + "/project.dat";
    installation.writeAdminFile(
        "project.dat", *ReadFile(administration) + FormatRecordLine(Record("Archive", "HOSTB", 5, kFlagByName), 1) +
                           "\n" + FormatRecordLine(Record("Xrchive", "HOSTB", 6, kFlagByName), 1) + "\n");
    ASSERT_EQ(WriteProjectCheckoutFile(nullptr, PadProjectName("Archive"), "\\\\HOSTB\\data\\prj\\Archive.prj", "x"),
              1);
    // Renaming the checkout file to upper case shows it is found regardless of case.
    std::filesystem::rename(installation.nativeAdminDirectory() + "/Archive.out",
                            installation.nativeAdminDirectory() + "/ARCHIVE.OUT");
    const ProgramRun run = tavprj({"projects"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Split(run.out, '\n');
    ASSERT_EQ(lines.size(), 6u) << run.out;
    EXPECT_EQ(Split(lines[4], '\t')[8], "WS01") << lines[4];
    EXPECT_EQ(Split(lines[5], '\t')[8], "") << lines[5];
    EXPECT_EQ(Split(lines[0], '\t')[8], "") << lines[0];
}

TEST_F(TavprjTest, HostsAndCheckouts) {
    const CheckoutEntry quay{"HOSTB", "Quay", "\\\\HOSTB\\data\\prj\\n0000004.prj"};
    ASSERT_EQ(WriteHostCheckoutFile(nullptr, {&quay, 1}, "two\nlines"), 1);
    const ProgramRun hosts = tavprj({"hosts"});
    EXPECT_EQ(hosts.exitCode, 0) << hosts.err;
    // In the tab form the backslashes of each share are doubled. Only HOSTB has a checkout file,
    // shown as a native path.
    EXPECT_EQ(hosts.out, "ADMIN\t\\\\\\\\ADMIN\\\\data\tadministration server\t\t\n"
                         "HOSTB\t\\\\\\\\HOSTB\\\\data\tdata host\t" +
                             installation.nativeAdminDirectory() + "/HOSTB.out\t\n");

    const ProgramRun checkouts = tavprj({"checkouts"});
    EXPECT_EQ(checkouts.exitCode, 0);
    const std::vector<std::string> fields = Split(checkouts.out, '\t');
    ASSERT_EQ(fields.size(), 7u) << checkouts.out;
    EXPECT_EQ(fields[0], "host");
    EXPECT_EQ(fields[1], "HOSTB");
    EXPECT_FALSE(fields[2].empty()) << "the holder's account";
    EXPECT_EQ(fields[3], "WS01");
    // The newline in the checkout comment is escaped as \n, so the checkout stays on one line of
    // seven fields.
    EXPECT_NE(checkouts.out.find("\ttwo\\nlines\t" + installation.nativeAdminDirectory() + "/HOSTB.out\n"),
              std::string::npos)
        << checkouts.out;
}

// Hosts named by their addresses, so that no name goes to the system resolver. The loopback always
// answers (an echo, or a refused connection) and the broadcast address never does. Whether a TEST-NET
// address is silent depends on the network (a proxy may refuse every connection at once), so those
// only show that the round waits one timeout for all of them, not one each.
class TavprjPingTest : public TavprjRun {
protected:
    testsupport::InstallationBuilder installation{"127.0.0.1", "WS01"};
};

TEST_F(TavprjPingTest, OneConcurrentRoundSaysWhichHostsAnswered) {
    const std::vector<std::string> testNet = {"192.0.2.201", "192.0.2.202", "192.0.2.203", "192.0.2.204"};
    for (const std::string& host : testNet)
        installation.addHost(host);
    installation.addHost("255.255.255.255");
    // With four silent TEST-NET hosts, pinging them one after another would take at least 1600 ms;
    // the bound below allows 1200.
    const int timeoutMs = 400;
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun run = tavprj({"hosts", "--ping", "--timeout", std::to_string(timeoutMs)});
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Split(run.out, '\n');
    ASSERT_EQ(lines.size(), 2 + testNet.size()) << run.out;
    // The loopback answers, so the server's last field is "yes".
    EXPECT_EQ(Split(lines[0], '\t'),
              (std::vector<std::string>{"127.0.0.1", "\\\\\\\\127.0.0.1\\\\data", "administration server", "", "yes"}));
    // Hosts keep the order of data.cfg, whatever order their answers arrive in.
    for (size_t i = 0; i < testNet.size(); ++i)
        EXPECT_EQ(Split(lines[i + 1], '\t')[0], testNet[i]) << "the order of data.cfg";
    // The broadcast address never answers, so its field is "no".
    EXPECT_EQ(Split(lines.back(), '\t'),
              (std::vector<std::string>{"255.255.255.255", "\\\\\\\\255.255.255.255\\\\data", "data host", "", "no"}));
    // Four silent hosts one after another would take four timeouts.
    EXPECT_LT(elapsed, std::chrono::milliseconds(3 * timeoutMs)) << "the hosts were pinged one by one";

    // Short options and --timeout=VALUE work too; reachable becomes a JSON boolean.
    const std::string json = tavprj({"--json", "hosts", "-p", "--timeout=100"}).out;
    EXPECT_NE(json.find("{\"name\":\"127.0.0.1\",\"share\":\"\\\\\\\\127.0.0.1\\\\data\",\"role\":"
                        "\"administration server\",\"checkout_file\":null,\"reachable\":true}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"name\":\"255.255.255.255\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"reachable\":false}\n]"), std::string::npos) << json;
    // Without --ping no host is tried, so none is reported as reachable.
    EXPECT_EQ(tavprj({"--json", "hosts"}).out.find("\"reachable\":true"), std::string::npos) << "not asked";
}

TEST_F(TavprjTest, CommandLineFaultsAndMissingAdministrationSayWhy) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    };
    // Usage faults exit with 2 and an unknown host with 3. Every case writes only to standard
    // error.
    const Case cases[] = {
        {{}, 2, "a command is missing"},
        {{"list"}, 2, "unknown command \"list\""},
        {{"projects", "--bogus"}, 2, "unknown option --bogus"},
        {{"projects", "--host"}, 2, "wants an argument"},
        {{"hosts", "--host", "X"}, 2, "--host and --in-use belong to the command projects"},
        {{"checkouts", "--in-use"}, 2, "--host and --in-use belong to the command projects"},
        {{"projects", "extra"}, 2, "unexpected argument \"extra\""},
        {{"hosts", "--ping", "--timeout", "0"}, 2, "--timeout wants milliseconds"},
        {{"projects", "--host", "NOSUCH"}, 3, "no host \"NOSUCH\""},
    };
    for (const Case& c : cases) {
        const ProgramRun run = tavprj(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    const ProgramRun help = tavprj({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: tavprj", 0), 0u);
    EXPECT_EQ(tavprj({"--version"}).out.rfind("tavprj 20", 0), 0u);
    // "--" ends the options, and the command that follows still runs.
    EXPECT_EQ(tavprj({"--", "projects"}).exitCode, 0);

    // Without project.dat the listing exits with 1 and says why on standard error.
    std::remove((installation.nativeAdminDirectory() + "/project.dat").c_str());
    const ProgramRun missing = tavprj({"projects"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("no project.dat"), std::string::npos) << missing.err;
}

TEST_F(TavprjTest, AReadOnlyAdministrationIsListedAndLeftAsItWas) {
    const std::string administration = installation.nativeAdminDirectory() + "/project.dat";
    const std::string before = *ReadFile(administration);
    // With the file read-only, the listing must still work; it only reads.
    ASSERT_EQ(chmod(administration.c_str(), 0444), 0);
    const ProgramRun run = tavprj({"projects"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Four newlines mean all four projects were listed.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 4);
    EXPECT_EQ(*ReadFile(administration), before);
}

} // namespace
