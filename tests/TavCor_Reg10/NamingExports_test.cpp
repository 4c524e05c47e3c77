// The four naming exports, end to end: programs built with and without a version section are run
// with command lines and registry values, and their answers compared.
#include "tests/TavCor_Reg10/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

using reg10test::RunForValues;

// The key below which setValue writes both VersCorvaneProvider and VersRegBase, in either hive.
constexpr const char* kNamingKey = "Software\\Tarvelmoor\\ZidEdor FT\\1.0\\Settings";

// Probe programs are built side by side as reg10_probe_<name> and carry no extension, so their
// program name is the whole file name.
std::string Probe(const std::string& name) {
    return std::string(REG10_PROBE_DIR) + "/reg10_probe_" + name;
}

/// A registry of the test's own: both hives in a temporary directory.
class NamingExportsTest : public ::testing::Test {
protected:
    // Points TARVELMOOR_REGISTRY at a temporary directory, so each test works on hives of its own.
    void SetUp() override { m_env.set("TARVELMOOR_REGISTRY", m_hives.path()); }

    void setValue(platform::Hive hive, const char* name, const std::string& text) {
        // An empty text means the value is left unset, which lets cases write "" for absent.
        if (!text.empty()) {
            ASSERT_TRUE(platform::SettingsStore::instance().setString(hive, kNamingKey, name, text));
        }
    }

    testsupport::TempDir m_hives;
    testsupport::ScopedEnv m_env;
};

// Each probe was built with a different version section. release is shown as the result, then
// major.minor. A probe without a version resource still returns 1, with 0.0, and has no internal
// name.
TEST_F(NamingExportsTest, ProgramsTellNameAndProductVersion) {
    struct Case {
        const char* probe;
        const char* internal;
        const char* release;
    };
    const Case cases[] = {
        {"solvendar", "Solvendar", "1 15.3"},
        {"skellun", "SkellunSolvendar", "1 2010.0"},
        {"lower", "solvendar", "1 2008.0"},
        {"general", "Quillon", "1 2009.0"},
        {"plain", "(none)", "1 0.0"},
        // Linked with -Wl,--gc-sections; its name was given in UTF-8 and is kept in Windows-1252.
        {"collected",
         "Pr\xFC"
         "fer \x80",
         "1 2011.4"},
    };
    for (const Case& c : cases) {
        auto values = RunForValues(Probe(c.probe), {});
        EXPECT_EQ(values["internal"], c.internal) << c.probe;
        EXPECT_EQ(values["program"], std::string("reg10_probe_") + c.probe);
        EXPECT_EQ(values["release"], c.release) << c.probe;
    }
}

// One case of the registry base: the command line arguments and three registry values. It also
// gives the expected base string and the release reported after the base has been asked for.
struct BaseCase {
    const char* what;
    const char* probe;
    std::vector<std::string> arguments;
    std::string userProvider;    // VersCorvaneProvider below HKCU; empty: not set
    std::string machineProvider; // VersCorvaneProvider below HKLM
    std::string versRegBase;     // VersRegBase below HKLM
    std::string regBase;
    std::string releaseAfter;
};

// The table shows the order of deciding. First comes a release argument, with an optional suffix
// of at most 31 characters. Then, when that is missing, incomplete or followed by an over-long
// suffix, the user's VersCorvaneProvider, ahead of the machine's. Next, for programs that go the
// general way, the machine's VersRegBase. Finally, the version resource's RegBase. A user value
// that cannot be read does not fall back to the machine's value. When the base string is made, the
// release reported afterwards follows it.
TEST_F(NamingExportsTest, RegistryBaseFollowsArgumentsRegistryAndVersionResource) {
    const std::string suffix31(31, 'S');
    const std::string suffix32(32, 'S');
    // clang-format off
    const BaseCase cases[] = {
        {"no arguments, no RegBase", "solvendar", {}, "", "", "",
         "Software\\Tarvelmoor\\Corvane FT\\16.0", "1 16.0"},
        {"release argument", "solvendar", {"2004.1"}, "12.5 X", "", "",
         "Software\\Tarvelmoor\\Corvane\\2004.1", "1 2004.1"},
        {"release 99", "solvendar", {"99.0"}, "", "", "", "Software\\Tarvelmoor\\Corvane\\99.0",
         "1 99.0"},
        {"old release drops the suffix", "solvendar", {"17.2", "XY"}, "", "", "",
         "Software\\Tarvelmoor\\Corvane FT\\17.2", "1 17.2"},
        {"suffix", "solvendar", {"2005.0", "XY"}, "", "", "",
         "Software\\Tarvelmoor\\CorvaneXY\\2005.0", "1 2005.0"},
        {"switch after the release", "solvendar", {"2005.0", "-log"}, "", "", "",
         "Software\\Tarvelmoor\\Corvane\\2005.0", "1 2005.0"},
        {"argument with a blank stays one word", "solvendar", {"2005.0", "A B"}, "", "", "",
         "Software\\Tarvelmoor\\CorvaneA\\2005.0", "1 2005.0"},
        {"suffix of 31 characters", "solvendar", {"2005.0", suffix31}, "", "", "",
         ("Software\\Tarvelmoor\\Corvane" + suffix31 + "\\2005.0"), "1 2005.0"},
        {"suffix of 32 characters: the registry decides", "solvendar", {"2005.0", suffix32}, "2004.0 Test", "",
         "", "Software\\Tarvelmoor\\CorvaneTest\\2004.0", "1 2004.0"},
        {"switch: the user's value", "solvendar", {"-x"}, "12.5 X", "2007.1", "",
         "Software\\Tarvelmoor\\Corvane FT\\12.5", "1 12.5"},
        {"switch: the machine's value", "solvendar", {"-x"}, "", "2007.1", "",
         "Software\\Tarvelmoor\\Corvane\\2007.1", "1 2007.1"},
        {"incomplete release argument", "solvendar", {"2004"}, "2008.3", "", "",
         "Software\\Tarvelmoor\\Corvane\\2008.3", "1 2008.3"},
        {"unreadable user value does not fall back to the machine", "solvendar", {"-x"}, "2004", "2007.1",
         "Tarvelmoor\\Corvane\\2006.00", "Software\\Tarvelmoor\\Corvane\\2006.0", "1 2006.0"},
        {"over-long suffix in the registry does not decide", "solvendar", {"-x"},
         ("2004.0 " + suffix32), "", "", "(none)", "1 15.3"},
        {"switch and no registry value", "solvendar", {"/x", "XY"}, "", "", "", "(none)", "1 15.3"},
        {"RegBase without arguments asks the registry", "skellun", {}, "2011.2", "", "",
         "Software\\Tarvelmoor\\Corvane\\2011.2", "1 2011.2"},
        {"RegBase when the registry has nothing", "skellun", {}, "", "", "",
         "Software\\Tarvelmoor\\Skellun\\2010.0", "1 2010.0"},
        {"lower-case internal name goes the general way", "lower", {"2004.1"}, "2004.0 Test", "",
         "Tarvelmoor\\Corvane\\2006.00", "Software\\Tarvelmoor\\Corvane\\2006.0", "1 2006.0"},
        {"general way without VersRegBase", "lower", {"2004.1"}, "", "", "", "(none)", "1 2008.0"},
        {"program with RegBase", "general", {"2004.1"}, "2004.0 Test", "", "Tarvelmoor\\Corvane\\2006.00",
         "Software\\Tarvelmoor\\2009_Preparation\\2009.0", "1 2009.0"},
        {"no version resource", "plain", {}, "2004.0 Test", "", "", "(none)", "1 0.0"},
        {"no version resource, VersRegBase", "plain", {}, "", "", "Tarvelmoor\\Corvane\\2006.00",
         "Software\\Tarvelmoor\\Corvane\\2006.0", "1 2006.0"},
        {"VersRegBase without a backslash", "plain", {}, "", "", "2006.0", "(none)", "1 0.0"},
        {"VersRegBase without a release", "plain", {}, "", "", "Tarvelmoor\\Corvane\\2006", "(none)",
         "1 0.0"},
    };
    // clang-format on
    for (const BaseCase& c : cases) {
        // Tags every failure in this iteration with the case's description.
        SCOPED_TRACE(c.what);
        // Fresh hives for every case, so values written for one case never leak into the next.
        // This overrides the fixture's own directory while the case runs.
        testsupport::TempDir hives;
        testsupport::ScopedEnv env("TARVELMOOR_REGISTRY", hives.path());
        setValue(platform::Hive::User, "VersCorvaneProvider", c.userProvider);
        setValue(platform::Hive::Machine, "VersCorvaneProvider", c.machineProvider);
        setValue(platform::Hive::Machine, "VersRegBase", c.versRegBase);
        // Runs the probe with the case's arguments and compares the base string and the release
        // reported after it.
        auto values = RunForValues(Probe(c.probe), c.arguments);
        EXPECT_EQ(values["regbase"], c.regBase);
        EXPECT_EQ(values["release_after"], c.releaseAfter);
    }
}

// The probe asks for the base, then writes REG10_PROBE_REWRITE's text as the user's value and asks
// again. Once made, the base keeps the first value and stays the same pointer (same_text=1).
TEST_F(NamingExportsTest, BaseStringIsKeptOnceMadeButNotWhileNone) {
    setValue(platform::Hive::User, "VersCorvaneProvider", "2004.0 Test");
    testsupport::ScopedEnv rewrite("REG10_PROBE_REWRITE", "2005.0 Other");
    auto made = RunForValues(Probe("solvendar"), {"-x"});
    EXPECT_EQ(made["regbase_again"], "Software\\Tarvelmoor\\CorvaneTest\\2004.0");
    EXPECT_EQ(made["same_text"], "1");

    // With no user value, the first request gives none. The rewrite then supplies a value, so the
    // second request makes a base from it, which shows a null result is not cached.
    ASSERT_TRUE(
        platform::SettingsStore::instance().deleteValue(platform::Hive::User, kNamingKey, "VersCorvaneProvider"));
    auto retried = RunForValues(Probe("solvendar"), {"-x"});
    EXPECT_EQ(retried["regbase"], "(none)");
    EXPECT_EQ(retried["regbase_again"], "Software\\Tarvelmoor\\CorvaneOther\\2005.0");
}

TEST_F(NamingExportsTest, ProgramNameAndLongExecutablePaths) {
    testsupport::TempDir copies;
    // A copy named tool.v2.bin must report "tool.v2", taking the name from the file actually run,
    // while the internal name comes from its version section.
    std::filesystem::path named = copies.path() + "/tool.v2.bin";
    std::filesystem::copy_file(Probe("solvendar"), named);
    auto values = RunForValues(named.string(), {});
    EXPECT_EQ(values["program"], "tool.v2");
    EXPECT_EQ(values["internal"], "Solvendar");

    // A backslash is part of a Linux file name; a program deleted or replaced while it runs keeps
    // its name and its version block.
    for (const char* how : {"delete", "replace"}) {
        std::filesystem::path odd = copies.path() + "/a\\b.bin";
        // copy_file with default options fails when the target exists, so the copy from the
        // previous loop pass is removed first.
        std::filesystem::remove(odd);
        std::filesystem::copy_file(Probe("solvendar"), odd);
        // Makes the probe delete, or delete and replace, its own file before it asks for anything.
        testsupport::ScopedEnv self("REG10_PROBE_SELF", how);
        auto changed = RunForValues(odd.string(), {});
        EXPECT_EQ(changed["program"], "a\\b") << how;
        EXPECT_EQ(changed["internal"], "Solvendar") << how;
    }

    // An executable path that does not fit 260 characters gives no record at all.
    std::filesystem::path deep = copies.path();
    // Appends 40-character directory names until the path reaches at least 260 characters.
    while (deep.string().size() < 260)
        deep /= std::string(40, 'd');
    std::filesystem::create_directories(deep);
    std::filesystem::copy_file(Probe("solvendar"), deep / "probe");
    auto refused = RunForValues((deep / "probe").string(), {});
    EXPECT_EQ(refused["internal"], "(none)");
    EXPECT_EQ(refused["program"], "(none)");
    // Without a record, the release result is 0 and the probe's -1 starting values stay untouched.
    EXPECT_EQ(refused["release"], "0 -1.-1");
    EXPECT_EQ(refused["regbase"], "(none)");
}

TEST(NamingLibrary, ExportsOnlyTheCFunctions) {
    // nm -D --defined-only lists the library's defined dynamic symbols, one per line with the name
    // as the last word.
    std::string command = std::string("nm -D --defined-only ") + REG10_LIBRARY;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[512];
    int exports = 0;
    while (std::fgets(line, sizeof(line), pipe) != nullptr) {
        std::string symbol = line;
        symbol = symbol.substr(symbol.rfind(' ') + 1);
        // rfind with a start of 0 tests that the symbol starts with "NSYST_".
        EXPECT_EQ(symbol.rfind("NSYST_", 0), 0u) << symbol;
        ++exports;
    }
    // A status of 0 means nm itself ran. exports > 0 keeps an empty listing from passing the check
    // above.
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_GT(exports, 0);
}

} // namespace
