// The attribute database: copy, delete, predefined attributes, compression and cache import.
#include "StoreFixture.h"

#include "TavCor_FileAccess20/ProjectAttributes.h"
#include "tests/support/TestEnvironment.h"

#include <filesystem>

namespace {

// One attribute database goes through each operation. Predefined attributes are created once,
// returning 1 the first time and 0 once they exist. Values set on project 1 are copied to project
// 2, and project 1's values are then deleted while project 2 keeps both.
TEST_F(StoreTest, AttributesAreCopiedDeletedAndImported) {
    TC_ProjectAttributes attributes(kSlotAdministration);
    ASSERT_TRUE(attributes.isOpen());
    EXPECT_EQ(attributes.ensurePreDefinedAttributes(), 1);
    EXPECT_EQ(attributes.ensurePreDefinedAttributes(), 0);

    ASSERT_EQ(attributes.setAttribute(1, "Customer", "Harbour \xC4mt"), 0);
    ASSERT_EQ(attributes.setAttribute(1, "Site", "Pier 4"), 0);
    ASSERT_EQ(attributes.copyProjectAttributes(1, 2), 0);
    // The look-up by "customer" finds the value stored under "Customer", so attribute names match
    // without regard to case.
    EXPECT_EQ(attributes.attribute(2, "customer"), "Harbour \xC4mt");
    ASSERT_EQ(attributes.deleteAttributesByProject(1), 0);
    EXPECT_TRUE(attributes.attributes(1).empty());
    EXPECT_EQ(attributes.attributes(2).size(), 2u);

    // The cache file for project 2 mixes a CRLF line, a line without '=' and a value that itself
    // contains '='. The import counts 2, so the broken line is skipped and the CR is dropped. Only
    // the first '=' splits name from value, giving "A-17=b".
    testsupport::WriteFile(m_installation->nativeAdminDirectory() + "/AttrCache/n0000002.cache",
                           "Site=Pier 5\r\nbroken line\nOrder number=A-17=b\n");
    EXPECT_EQ(TC_ProjectAttributesCache::instance().importFromDiskCache(2, attributes), 2);
    EXPECT_EQ(attributes.attribute(2, "Site"), "Pier 5");
    EXPECT_EQ(attributes.attribute(2, "Order number"), "A-17=b");
    // Project 3 has no cache file, so importing it brings in nothing and returns 0 rather than an
    // error.
    EXPECT_EQ(TC_ProjectAttributesCache::instance().importFromDiskCache(3, attributes), 0);
    EXPECT_EQ(attributes.compressDatabase(), 0);

    // A second object on the same slot reads the value back, so it was stored in the database and
    // not only held by the first object.
    TC_ProjectAttributes again(kSlotAdministration); // the values are on disk
    EXPECT_EQ(again.attribute(2, "Customer"), "Harbour \xC4mt");
}

// Anyone may write the shared folder: a link planted in the database's place must not have the store
// write its tables into the database the link names.
TEST_F(StoreTest, AttributeDatabasePlantedAsLinkIsNotOpened) {
    // A normal write creates the database. It is then moved to elsewhere.db and replaced by a
    // symbolic link to it. A new object must not open it, its writes must return -1, and the
    // linked file's bytes must stay as they were.
    const std::string elsewhere = m_installation->root() + "/elsewhere.db";
    {
        TC_ProjectAttributes attributes(kSlotAdministration);
        ASSERT_EQ(attributes.setAttribute(1, "Site", "Pier 4"), 0);
    }
    std::filesystem::rename(m_installation->nativeAdminDirectory() + "/CorvaneProjectDB", elsewhere);
    std::filesystem::create_symlink(elsewhere, m_installation->nativeAdminDirectory() + "/CorvaneProjectDB");
    const std::string before = testsupport::ReadFile(elsewhere).value();

    TC_ProjectAttributes planted(kSlotAdministration);
    EXPECT_FALSE(planted.isOpen());
    EXPECT_EQ(planted.setAttribute(1, "Site", "Pier 5"), -1);
    EXPECT_EQ(testsupport::ReadFile(elsewhere), before);
}

} // namespace
