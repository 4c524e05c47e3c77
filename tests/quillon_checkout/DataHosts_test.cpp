// Adding and removing data hosts: data.cfg and project.dat are rewritten whole or left whole, the
// share's "prj\project.srv" follows, and a registered host's projects join the administration.
#include "CheckoutFixture.h"

#include "TavCor_FileAccess20/src/AdminText.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/checkout/HostCheckout.h"

#include <filesystem>

namespace {

using testsupport::ReadFile;

// dataCfg answers "?" when the file cannot be read, so a vanished data.cfg fails the comparisons
// instead of matching an empty expectation.
class DataHostsTest : public CheckoutTest {
protected:
    std::string dataCfg() const { return ReadFile(adminFile("data.cfg")).value_or("?"); }
    // The project.srv in a host's native project root.
    std::string serverFile(const std::string& host) const {
        return m_installation->nativeProjectRoot(host) + "/project.srv";
    }
};

// Switches the injected write fault off again whatever the test's end.
struct FaultInjection {
    // Sets a fault at the given step of the store's replace; the destructor resets it to 0, so a
    // failed assertion cannot leave it on for later calls.
    explicit FaultInjection(int step) { store::InjectReplaceFault(step); }
    ~FaultInjection() { store::InjectReplaceFault(0); }
};

TEST_F(DataHostsTest, AddDataHostAppendsOnlyNewHosts) {
    struct Case {
        const char* path;
        int result;
        const char* appended;
    };
    // Only a "\\HOST" path naming a new host appends "HOST rest" or just "HOST"; a known host, a
    // path without "\\", an empty host or a name longer than 16 characters leaves data.cfg as it
    // was.
    const Case cases[] = {
        {"\\\\NEWHOST\\cad\\data", 1, "NEWHOST \\cad\\data\n"},
        {"\\\\LONE", 1, "LONE\n"},
        {"\\\\HOSTA\\other", 0, ""},
        {"NOHOST\\share", 0, ""},
        {"\\\\", 0, ""},
        {"\\\\A_NAME_LONGER_THAN_16\\x", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string before = dataCfg();
        EXPECT_EQ(AddDataHost(c.path), c.result);
        EXPECT_EQ(dataCfg(), before + c.appended);
    }
    // Exactly one rejection is reported, as message 1015/4124 with "\\data" as its argument plus
    // one beep; the other rejections show nothing.
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, GetMessageText(1015, 4124, "\\data"));
    EXPECT_EQ(m_ui.beeps.size(), 1u);
}

TEST_F(DataHostsTest, RemoveDataHostRewritesDataCfgWholeOrNotAtAll) {
    testsupport::WriteFile(serverFile("HOSTA"), "ADMIN");
    std::string before = dataCfg();
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE(step);
        FaultInjection fault(step);
        EXPECT_EQ(RemoveDataHost("hosta"), 0);
        EXPECT_EQ(dataCfg(), before);
        EXPECT_TRUE(std::filesystem::exists(serverFile("HOSTA")));
    }
    EXPECT_EQ(m_ui.boxes.size(), 4u);
    EXPECT_EQ(RemoveDataHost("hosta"), 1);
    EXPECT_EQ(dataCfg(), "ADMIN \\data\nWS01 \\data\n");
    EXPECT_FALSE(std::filesystem::exists(serverFile("HOSTA")));
}

// A fault at step 4 leaves project.dat whole and shows a box naming it; the clean run drops
// HOSTA's records but keeps the first 11 bytes and WS01's Bridge.
TEST_F(DataHostsTest, RemoveHostRecordsKeepsTheHeaderAndTheOtherHosts) {
    create("Harbour");
    create("Bridge", "WS01");
    create("Quay");
    std::string before = ReadFile(projectDat()).value_or("");
    {
        FaultInjection fault(4);
        EXPECT_EQ(RemoveHostRecords("HOSTA"), 0);
    }
    EXPECT_EQ(ReadFile(projectDat()), before);
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_NE(m_ui.boxes[0].text.find("(project.dat)"), std::string::npos);

    EXPECT_EQ(RemoveHostRecords("HOSTA"), 1);
    std::string after = ReadFile(projectDat()).value_or("");
    EXPECT_EQ(after.substr(0, 11), before.substr(0, 11));
    EXPECT_EQ(after.find("@HOSTA"), std::string::npos);
    EXPECT_NE(after.find("Bridge"), std::string::npos);
    // Harbour lived on HOSTA, so its status becomes -3; Bridge on WS01 keeps 0.
    EXPECT_EQ(get_project_status("Harbour"), -3);
    EXPECT_EQ(get_project_status("Bridge"), 0);
}

// Registering a host with a Pier.prj directory adds Pier with NEWHOST as its host, writes the
// administration server's name into project.srv, and raises a refresh flag that the first
// TakeDataServerRefresh clears.
TEST_F(DataHostsTest, RegisterDataServerTakesTheHostsProjectsIn) {
    m_installation->addHost("NEWHOST").addProjectDirectory("NEWHOST", "Pier.prj");
    EXPECT_EQ(RegisterDataServer("\\data", "\\\\NEWHOST"), 1);
    PRJ record;
    EXPECT_EQ(get_project_info("Pier", record), 0);
    EXPECT_EQ(record.host, "NEWHOST");
    EXPECT_EQ(ReadFile(serverFile("NEWHOST")), "ADMIN");
    EXPECT_TRUE(TakeDataServerRefresh());
    EXPECT_FALSE(TakeDataServerRefresh()) << "taken once";
}

// A missing project root is created without a box; a root that is a directory link makes
// registration return 0, with nothing written through it.
TEST_F(DataHostsTest, RegisterDataServerMakesAMissingProjectRootButNeverFollowsALinkThere) {
    m_installation->addHost("BARE").addHost("LINKED");
    std::filesystem::remove(m_installation->nativeProjectRoot("BARE"));
    EXPECT_EQ(RegisterDataServer("\\data", "\\\\BARE"), 1);
    EXPECT_EQ(ReadFile(serverFile("BARE")), "ADMIN");
    // The streamed text is only evaluated when the check fails, which is when a box exists.
    EXPECT_TRUE(m_ui.boxes.empty()) << m_ui.boxes.front().text;

    std::string outside = m_installation->root() + "/outside";
    std::filesystem::create_directories(outside);
    std::filesystem::remove(m_installation->nativeProjectRoot("LINKED"));
    std::filesystem::create_directory_symlink(outside, m_installation->nativeProjectRoot("LINKED"));
    EXPECT_EQ(RegisterDataServer("\\data", "\\\\LINKED"), 0);
    EXPECT_FALSE(std::filesystem::exists(outside + "/project.srv"));
}

} // namespace
