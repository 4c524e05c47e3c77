// The components of an application directory are registered again after a restore: a shared object
// with the product's file name is loaded and its entry called, anything else is skipped.
#include "VeskadelTest.h"

#include "veskadel/veskadel.h"

#include <unistd.h>

#include <filesystem>

namespace {

using veskadeltest::VeskadelTest;

// The base fixture provides `dir`, `env` and `store()`.
class RestoreRegistration : public VeskadelTest {};

TEST_F(RestoreRegistration, ComponentsAreRegisteredInTheApplicationDirectory) {
    const std::string app = dir / "app";
    const std::string backup = dir / "backup-0";
    std::filesystem::create_directories(app);
    std::filesystem::create_directories(backup);
    // VESKADEL_TEST_COMPONENT is the built registering component, copied under a product file name
    // so that Recover loads it.
    std::filesystem::copy_file(VESKADEL_TEST_COMPONENT, app + "/TavPilot_CorplProvider10.dll");
    // The .ocx has a product name but is not a shared object, so loading it fails and it is
    // skipped; its contents must stay untouched.
    testsupport::WriteFile(app + "/TavPilot_Ctrl20.ocx", "not a shared object");
    testsupport::WriteFile(app + "/a.txt", "new");
    testsupport::WriteFile(backup + "/a.txt", "old");
    ASSERT_TRUE(store().setString(platform::Hive::Machine, "SOFTWARE\\Tarvelmoor\\Shared\\Backup\\0", "Base", app));
    ASSERT_TRUE(
        store().setString(platform::Hive::Machine, "SOFTWARE\\Tarvelmoor\\Shared\\Backup\\0", "Backup", backup));
    ASSERT_TRUE(
        store().setString(platform::Hive::Machine, "SOFTWARE\\Tarvelmoor\\Shared\\Backup\\0", "Application", "App"));
    ASSERT_TRUE(
        store().setString(platform::Hive::Machine, "SOFTWARE\\Tarvelmoor\\Shared\\Backup\\0", "Compare", "Done"));
    // The component appends its working directory to this file, which proves that it ran and
    // where.
    env.set("VESKADEL_TEST_MARKER", dir / "registered");
    env.set("VESKADELLOG", "CON");
    // The working directory is saved so the test can check that Recover restores it after
    // registering.
    const auto workingDirectory = std::filesystem::current_path();

    testing::internal::CaptureStderr();
    EXPECT_EQ(Backup_Recover("App"), 0);
    const std::string debug = testing::internal::GetCapturedStderr();

    EXPECT_EQ(testsupport::ReadFile(app + "/a.txt"), "old");
    // canonical resolves links, matching what getcwd reports inside the component.
    EXPECT_EQ(testsupport::ReadFile(dir / "registered"), std::filesystem::canonical(app).string() + "\n");
    EXPECT_EQ(std::filesystem::current_path(), workingDirectory);
    const std::string dll = app + "\\TavPilot_CorplProvider10.dll";
    const std::string ocx = app + "\\TavPilot_Ctrl20.ocx";
    // The debug trace goes to stderr, with one enter/leave pair per component; only the real
    // shared object logs a successful load and registration.
    EXPECT_EQ(debug, "Calling registration -" + app +
                         "-\n"
                         "<-DllSelfRegister(" +
                         dll +
                         ")\n--LoadLibary succeeded\n--Registration succeeded\n"
                         "->DllSelfRegister(" +
                         dll +
                         ")\n"
                         "<-DllSelfRegister(" +
                         ocx + ")\n->DllSelfRegister(" + ocx + ")\n");
    EXPECT_EQ(testsupport::ReadFile(app + "/TavPilot_Ctrl20.ocx"), "not a shared object");
}

} // namespace
