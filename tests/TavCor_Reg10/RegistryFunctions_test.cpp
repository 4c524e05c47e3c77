// The product's registry functions through the C exports: value places, bounded buffers, setup
// paths and folders.
#include "TavCor_Reg10/TavReg.h"
#include "tests/support/TestEnvironment.h"

#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using platform::Hive;

constexpr const char* kInstallRoot = "SOFTWARE\\Tarvelmoor\\Shared\\InstallRoot";

class RegistryFunctionsTest : public ::testing::Test {
protected:
    // Points TARVELMOOR_REGISTRY at a temporary directory, so the store behind the exports uses
    // private hives.
    void SetUp() override { m_env.set("TARVELMOOR_REGISTRY", m_hives.path()); }

    static platform::SettingsStore& store() { return platform::SettingsStore::instance(); }

    testsupport::TempDir m_hives;
    testsupport::ScopedEnv m_env;
};

// The first part of a value path names a key below the product's place in the hive, and the last
// part names the value. Hive names are matched without regard to case.
TEST_F(RegistryFunctionsTest, ValuesLiveBelowTheProductsPlaceOfEachHive) {
    EXPECT_EQ(NSYST_TavRegPutString("HKLM", "InstallRoot\\NetPath", "\\\\SERVER\\share"), 1);
    EXPECT_EQ(NSYST_TavRegPutNumber("HKCU", "Settings\\PingIsAllowed", 1), 1);
    EXPECT_EQ(NSYST_TavRegPutNumber("hkcu", "Settings\\Offset", -5), 1);
    EXPECT_EQ(store().getString(Hive::Machine, kInstallRoot, "NetPath"), "\\\\SERVER\\share");
    EXPECT_EQ(store().getNumber(Hive::User, "Software\\Tarvelmoor\\Shared\\Settings", "PingIsAllowed"), 1u);
    // The same value path in the user hive finds nothing, so a write to HKLM never shows up in
    // HKCU.
    EXPECT_FALSE(store().getString(Hive::User, kInstallRoot, "NetPath")) << "the hives are apart";

    char buffer[260];
    // The key and value names are matched without regard to case when reading.
    EXPECT_EQ(NSYST_TavRegGetString("HKLM", "installroot\\netpath", buffer, sizeof(buffer)), 1);
    EXPECT_STREQ(buffer, "\\\\SERVER\\share");
    int number = 0;
    EXPECT_EQ(NSYST_TavRegGetNumber("HKCU", "Settings\\Offset", &number), 1);
    EXPECT_EQ(number, -5);

    // A text that is a whole number reads as a number; nothing else converts.
    ASSERT_TRUE(
        store().setString(Hive::Machine, "SOFTWARE\\Tarvelmoor\\Shared\\Settings", "InstalledLanguageLCID", "1031"));
    // A string holding a whole number reads as a number.
    EXPECT_EQ(NSYST_TavRegGetNumber("HKLM", "Settings\\InstalledLanguageLCID", &number), 1);
    EXPECT_EQ(number, 1031);
    // Text that is not a number gives 0, and a number stored as a number is not read as a string.
    EXPECT_EQ(NSYST_TavRegGetNumber("HKLM", "InstallRoot\\NetPath", &number), 0);
    EXPECT_EQ(NSYST_TavRegGetString("HKCU", "Settings\\PingIsAllowed", buffer, sizeof(buffer)), 0);
}

// REG_EXPAND_SZ values have %NAME% replaced from the environment at read time, and the backslash
// after the variable is kept.
TEST_F(RegistryFunctionsTest, ExpandableTextsAreReadExpanded) {
    // As a regedit export from Windows brings them: the paths of an installation as REG_EXPAND_SZ.
    testsupport::ScopedEnv env("TAVTEST_CAD", "/srv/cad");
    platform::SettingValue value;
    value.type = platform::SettingValue::Type::ExpandString;
    value.text = "%TAVTEST_CAD%\\net";
    ASSERT_TRUE(store().setValue(Hive::Machine, kInstallRoot, "NetPath", value));
    value.text = "%TAVTEST_LCID%";
    ASSERT_TRUE(store().setValue(Hive::User, "Software\\Tarvelmoor\\Shared\\Settings", "InstalledLanguageLCID", value));

    char buffer[260];
    EXPECT_EQ(NSYST_TavRegGetString("HKLM", "InstallRoot\\NetPath", buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "/srv/cad\\net");
    // Setup paths are read expanded as well.
    EXPECT_EQ(NSYST_TavRegGetSetupPath("Net", buffer), 1);
    EXPECT_STREQ(buffer, "/srv/cad\\net");
    int number = 0;
    // While TAVTEST_LCID is unset, the expanded text is no number. Once it is set, the same stored
    // value reads as 1031, which shows expansion happens at each read.
    EXPECT_EQ(NSYST_TavRegGetNumber("HKCU", "Settings\\InstalledLanguageLCID", &number), 0);
    env.set("TAVTEST_LCID", "1031");
    EXPECT_EQ(NSYST_TavRegGetNumber("HKCU", "Settings\\InstalledLanguageLCID", &number), 1);
    EXPECT_EQ(number, 1031);
}

TEST_F(RegistryFunctionsTest, WriteAccessProbeRoundTrip) {
    EXPECT_EQ(NSYST_TavRegPutString("HKLM", "InstallRoot\\ChkOut_Test", "write access ok"), 1);
    char buffer[1024];
    EXPECT_EQ(NSYST_TavRegGetString("HKLM", "InstallRoot\\ChkOut_Test", buffer, sizeof(buffer)), 1);
    EXPECT_STREQ(buffer, "write access ok");
    EXPECT_EQ(NSYST_TavRegDelValue("HKLM", "InstallRoot\\ChkOut_Test"), 1);
    EXPECT_EQ(NSYST_TavRegGetString("HKLM", "InstallRoot\\ChkOut_Test", buffer, sizeof(buffer)), 0);
    // Deleting a value that no longer exists returns 0.
    EXPECT_EQ(NSYST_TavRegDelValue("HKLM", "InstallRoot\\ChkOut_Test"), 0);
}

// size is the whole buffer including the terminator: 6 fits "abcde" and returns 1, while 5 is too
// small and returns 0. For size 0 or below, nothing at all is written.
TEST_F(RegistryFunctionsTest, BuffersAreNeverOverrun) {
    ASSERT_EQ(NSYST_TavRegPutString("HKCU", "Settings\\Name", "abcde"), 1);
    struct Case {
        int size;
        int result;
        const char* text;
    };
    for (Case c : {Case{6, 1, "abcde"}, Case{5, 0, ""}, Case{1, 0, ""}, Case{0, 0, "#"}, Case{-1, 0, "#"}}) {
        char buffer[16];
        std::memset(buffer, '#', sizeof(buffer));
        // The last byte ends the '#' filling, so std::string(buffer) always stops inside the
        // array.
        buffer[15] = '\0';
        EXPECT_EQ(NSYST_TavRegGetString("HKCU", "Settings\\Name", buffer, c.size), c.result) << c.size;
        EXPECT_EQ(std::string(buffer).substr(0, std::strlen(c.text)), c.text) << c.size;
        // No byte at or past the given size, or past the first when size is below 1, may change.
        for (int i = std::max(c.size, 1); i < 15; ++i)
            EXPECT_EQ(buffer[i], '#') << "byte " << i << " written with size " << c.size;
    }
}

TEST_F(RegistryFunctionsTest, RefusesWhatNamesNoValue) {
    char buffer[64];
    int number = 0;
    // An unknown hive name, an empty one and a null pointer are all refused for both reading and
    // writing.
    const char* badHives[] = {"HKXX", "", nullptr};
    for (const char* hive : badHives) {
        EXPECT_EQ(NSYST_TavRegPutString(hive, "Settings\\A", "x"), 0);
        EXPECT_EQ(NSYST_TavRegGetString(hive, "Settings\\A", buffer, sizeof(buffer)), 0);
    }
    // A value path ending in a backslash names no value. Null pointers and a missing value are
    // refused, each with 0.
    EXPECT_EQ(NSYST_TavRegPutString("HKCU", "Settings\\", "x"), 0);
    EXPECT_EQ(NSYST_TavRegPutString("HKCU", nullptr, "x"), 0);
    EXPECT_EQ(NSYST_TavRegPutString("HKCU", "Settings\\A", nullptr), 0);
    EXPECT_EQ(NSYST_TavRegGetString("HKCU", "Settings\\A", nullptr, 64), 0);
    EXPECT_EQ(NSYST_TavRegGetNumber("HKCU", "Settings\\A", nullptr), 0);
    EXPECT_EQ(NSYST_TavRegGetNumber("HKCU", "Settings\\Missing", &number), 0);
}

TEST_F(RegistryFunctionsTest, SetupPathsAndTheCheckedOutCopy) {
    char buffer[260];
    // Before NetPath exists, the Net setup path is unavailable.
    EXPECT_EQ(NSYST_TavRegGetSetupPath("Net", buffer), 0);
    ASSERT_TRUE(store().setString(Hive::Machine, kInstallRoot, "NetPath", "\\\\SERVER\\cad"));
    ASSERT_TRUE(store().setString(Hive::Machine, kInstallRoot, "DataPath", "/srv/cad/data"));
    ASSERT_TRUE(store().setString(Hive::Machine, kInstallRoot, "ProgramPath", "/opt/cad"));
    struct Case {
        const char* kind;
        int result;
        const char* path;
    };
    // The kind maps to <kind>Path below InstallRoot and is matched without regard to case
    // ("program"). An unknown kind gives 0 and leaves an empty buffer.
    const Case cases[] = {
        {"Net", 1, "\\\\SERVER\\cad"}, {"Data", 1, "/srv/cad/data"}, {"program", 1, "/opt/cad"}, {"Help", 0, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(NSYST_TavRegGetSetupPath(c.kind, buffer) & 0xFF, c.result) << c.kind;
        EXPECT_STREQ(buffer, c.path) << c.kind;
    }

    // A non-empty CheckedOutPath replaces NetPath for the Net kind, and deleting it brings NetPath
    // back.
    ASSERT_TRUE(store().setString(Hive::Machine, kInstallRoot, "CheckedOutPath", "\\\\NOTEBOOK\\cad"));
    EXPECT_EQ(NSYST_TavRegGetSetupPath("Net", buffer), 1);
    EXPECT_STREQ(buffer, "\\\\NOTEBOOK\\cad");
    ASSERT_TRUE(store().deleteValue(Hive::Machine, kInstallRoot, "CheckedOutPath"));
    EXPECT_EQ(NSYST_TavRegGetSetupPath("Net", buffer), 1);
    EXPECT_STREQ(buffer, "\\\\SERVER\\cad");

    // An empty check-out path is no check-out, for the setup path and a direct read alike.
    ASSERT_TRUE(store().setString(Hive::Machine, kInstallRoot, "CheckedOutPath", ""));
    EXPECT_EQ(NSYST_TavRegGetSetupPath("Net", buffer), 1);
    EXPECT_STREQ(buffer, "\\\\SERVER\\cad");
    // An empty CheckedOutPath reads as absent through GetString too, while other empty values read
    // successfully.
    EXPECT_EQ(NSYST_TavRegGetString("HKLM", "InstallRoot\\CheckedOutPath", buffer, sizeof buffer), 0);
    ASSERT_TRUE(store().setString(Hive::Machine, kInstallRoot, "NetDrive", ""));
    EXPECT_EQ(NSYST_TavRegGetString("HKLM", "InstallRoot\\NetDrive", buffer, sizeof buffer), 1) << "other values";

    // The setup path buffer takes 259 characters plus the terminator, and a 260-character path is
    // refused.
    ASSERT_TRUE(store().setString(Hive::Machine, kInstallRoot, "DataPath", std::string(259, 'd')));
    EXPECT_EQ(NSYST_TavRegGetSetupPath("Data", buffer), 1);
    ASSERT_TRUE(store().setString(Hive::Machine, kInstallRoot, "DataPath", std::string(260, 'd')));
    EXPECT_EQ(NSYST_TavRegGetSetupPath("Data", buffer), 0);
}

TEST_F(RegistryFunctionsTest, FoldersByTag) {
    // With nothing set, no folder is returned.
    EXPECT_EQ(NSYST_GetCorvaneFolderByTag("HLP"), nullptr);
    ASSERT_TRUE(store().setString(Hive::Machine, kInstallRoot, "NetPath", "\\\\SERVER\\cad"));
    ASSERT_TRUE(store().setString(Hive::Machine, kInstallRoot, "ProgramPath", "C:\\Corvane\\"));
    // Without HelpPath, HLP is ProgramPath with "help" appended, and ProgramPath's trailing
    // backslash is not doubled. ADM and STD are built on NetPath, and tags match without regard to
    // case. PRG is ProgramPath as stored.
    EXPECT_STREQ(NSYST_GetCorvaneFolderByTag("HLP"), "C:\\Corvane\\help");
    EXPECT_STREQ(NSYST_GetCorvaneFolderByTag("ADM"), "\\\\SERVER\\cad\\Net");
    EXPECT_STREQ(NSYST_GetCorvaneFolderByTag("std"), "\\\\SERVER\\cad\\STD");
    EXPECT_STREQ(NSYST_GetCorvaneFolderByTag("PRG"), "C:\\Corvane\\");
    // DAT gives null while DataPath is unset, and an unknown tag gives null.
    EXPECT_EQ(NSYST_GetCorvaneFolderByTag("DAT"), nullptr);
    EXPECT_EQ(NSYST_GetCorvaneFolderByTag("XYZ"), nullptr);
    ASSERT_TRUE(store().setString(Hive::Machine, kInstallRoot, "HelpPath", "\\\\SERVER\\cad\\HLP"));
    // Once HelpPath is set, HLP returns it instead of the path built from ProgramPath.
    EXPECT_STREQ(NSYST_GetCorvaneFolderByTag("HLP"), "\\\\SERVER\\cad\\HLP");
}

} // namespace
