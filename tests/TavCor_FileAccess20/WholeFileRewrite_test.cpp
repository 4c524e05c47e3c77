// Whole-file replacements fail at every step in turn and leave the old file intact each time.
#include "StoreFixture.h"

#include "AdminText.h"
#include "TavCor_FileAccess20/NetIdentity.h"
#include "TavCor_FileAccess20/Users.h"
#include "tests/support/TestEnvironment.h"

#include <filesystem>

namespace {

struct InjectionOff {
    // Fault injection is reset when the test ends, even if an ASSERT returns early.
    ~InjectionOff() { store::InjectReplaceFault(0); }
};

TEST_F(StoreTest, EveryFailingStepLeavesTheOldFileAndNoLeftovers) {
    InjectionOff off;
    ASSERT_EQ(NetID_Save(0x1234abcd), 0);
    ASSERT_EQ(lzuSetCountOfUserContainers(2), 0);
    const std::string netId = m_installation->nativeAdminDirectory() + "/net.id";
    const std::string before = *testsupport::ReadFile(netId);

    int call = 1;
    // Call n makes the n-th step of the replacement fail. Each failed save must leave net.id, the
    // identity in use and the directory free of .tmp files as before. The loop ends at the first
    // save that succeeds.
    for (;; ++call) {
        store::InjectReplaceFault(call);
        int result = NetID_Save(0x0badf00d);
        store::InjectReplaceFault(0);
        if (result == 0)
            break;
        EXPECT_EQ(testsupport::ReadFile(netId), before) << "step " << call;
        EXPECT_EQ(get_PRJTavNetID(), 0x1234abcdu) << "step " << call;
        size_t files = 0;
        for (auto& entry : std::filesystem::directory_iterator(m_installation->nativeAdminDirectory()))
            files += entry.path().filename().string().find(".tmp") != std::string::npos;
        EXPECT_EQ(files, 0u) << "temporary file left at step " << call;
        // This bound stops the loop if the save never succeeds.
        ASSERT_LT(call, 10);
    }
    EXPECT_EQ(call, 5); // create, write, flush and rename each failed once
    EXPECT_EQ(get_PRJTavNetID(), 0x0badf00du);

    store::InjectReplaceFault(2);
    // The user-container count uses the same whole-file replacement, so a fault at step 2 gives -1
    // and the count stays 2.
    EXPECT_EQ(lzuSetCountOfUserContainers(3), -1);
    store::InjectReplaceFault(0);
    EXPECT_EQ(lzuGetCountOfUserContainers(), 2);
}

TEST_F(StoreTest, ProjectInformationTravelsWithTheDirectory) {
    uint32_t number = create("Carried", "HOSTB", true);
    ASSERT_EQ(NetID_Save(0x51), 0);
    ASSERT_EQ(lfinipC(kSlotProjectDir, m_installation->projectRoot("HOSTB") + "\\Carried.prj"), 0);
    PRJ record;
    uint32_t id = 0;
    ASSERT_EQ(NetID_ReadPrjInfo(kSlotProjectDir, record, id), 0);
    EXPECT_EQ(record.number, number);
    // project.inf in the project directory carries the number and the identity. It was written at
    // creation, when no identity was saved yet.
    EXPECT_EQ(id, 0u); // written at creation, before the identity existed
    ASSERT_EQ(NetID_WritePrjInfo(kSlotProjectDir, record, get_PRJTavNetID()), 0);
    ASSERT_EQ(NetID_ReadPrjInfo(kSlotProjectDir, record, id), 0);
    EXPECT_EQ(id, 0x51u);

    testsupport::WriteFile(m_installation->nativeProjectRoot("HOSTB") + "/Carried.prj/project.inf", "TavNetID=zz\n");
    // An unreadable identity value gives -1. A slot on the host root, which has no project.inf,
    // gives -2.
    EXPECT_EQ(NetID_ReadPrjInfo(kSlotProjectDir, record, id), -1);
    ASSERT_EQ(lfinipC(kSlotProjectDir, m_installation->projectRoot("HOSTB")), 0);
    EXPECT_EQ(NetID_ReadPrjInfo(kSlotProjectDir, record, id), -2);
    EXPECT_NE(NetID_Make(), 0u);
}

TEST_F(StoreTest, DirectoryMaintenanceRemovesScratchAndRenewsTheIdentifier) {
    create("Kept", "HOSTA", true);
    std::string native = m_installation->nativeProjectRoot("HOSTA") + "/Kept.prj";
    testsupport::WriteFile(native + "/a.TMP", "x");
    testsupport::WriteFile(native + "/sub/b.$$$", "x");
    testsupport::WriteFile(native + "/sub/plan.dwg", "keep");
    testsupport::WriteFile(native + "/prjlock.inf", "stale");
    std::string uid = *testsupport::ReadFile(native + "/project.uid");
    ASSERT_EQ(lfinipC(kSlotProjectDir, m_installation->projectRoot("HOSTA") + "\\Kept.prj"), 0);
    // kpvtad2 deletes .TMP and .$$$ files down into subdirectories, plus prjlock.inf, and keeps
    // all other files. A missing directory gives -1.
    ASSERT_EQ(kpvtad2(kSlotProjectDir), 0);
    EXPECT_FALSE(std::filesystem::exists(native + "/a.TMP"));
    EXPECT_FALSE(std::filesystem::exists(native + "/sub/b.$$$"));
    EXPECT_FALSE(std::filesystem::exists(native + "/prjlock.inf"));
    EXPECT_TRUE(std::filesystem::exists(native + "/sub/plan.dwg"));
    ASSERT_EQ(ztbReplaceUUIDs(kSlotProjectDir), 0);
    std::string renewed = *testsupport::ReadFile(native + "/project.uid");
    EXPECT_NE(renewed, uid);
    // The length of 37 and the '4' at index 14 match a version-4 UUID in its 36-character text
    // form, followed by one more character.
    EXPECT_EQ(renewed.size(), 37u);
    EXPECT_EQ(renewed[14], '4');
    ASSERT_EQ(lfinipC(kSlotProjectDir, m_installation->projectRoot("HOSTA") + "\\Missing.prj"), 0);
    EXPECT_EQ(kpvtad2(kSlotProjectDir), -1);
}

} // namespace
