// The naming caches: filled once, retried while empty, and the release taken by the base string.
#include "TavCor_Reg10/src/NamingCaches.h"

#include <gtest/gtest.h>

namespace {

using tavcor::NamingCaches;
using tavcor::ProcessSources;
using tavcor::ResInfo;

/// A process whose facts a test controls, counting how often each is asked for.
struct FakeProcess {
    // The defaults describe a process whose path, record and command line all read successfully.
    // userProvider stays empty until a test sets it.
    std::optional<std::string> path = "/opt/tarvelmoor/bin/solvendar.bin";
    ResInfo record;
    std::optional<std::string> commandLine = "solvendar -x";
    std::optional<std::string> userProvider;
    // The counters let tests prove that a filled cache stops asking the process again.
    int pathReads = 0;
    int recordReads = 0;
    int registryReads = 0;

    FakeProcess() {
        record.major = 15;
        record.minor = 3;
        record.internalName = "Solvendar";
    }

    // The lambdas capture this, so the FakeProcess must outlive any NamingCaches built from these
    // sources.
    ProcessSources sources() {
        return {[this] {
                    ++pathReads;
                    return path;
                },
                [this] {
                    ++recordReads;
                    return record;
                },
                {[this] { return commandLine; },
                 [this](platform::Hive hive, std::string_view name) -> std::optional<std::string> {
                     ++registryReads;
                     if (hive == platform::Hive::User && name == "VersCorvaneProvider")
                         return userProvider;
                     return std::nullopt;
                 }}};
    }
};

// With no executable path, every name comes back null and release returns 0. The caller's major
// stays untouched, and the record is never read.
TEST(NamingCaches, NoExecutablePathMeansNoRecordUntilAPathComes) {
    FakeProcess process;
    process.path.reset();
    NamingCaches caches(process.sources());
    int32_t major = -1;
    int32_t minor = -1;
    EXPECT_EQ(caches.programName(), nullptr);
    EXPECT_EQ(caches.internalName(), nullptr);
    EXPECT_EQ(caches.release(major, minor), 0);
    EXPECT_EQ(major, -1);
    EXPECT_EQ(caches.regBaseString(), nullptr);
    EXPECT_EQ(process.recordReads, 0);

    // The missing path was not cached as a failure: once a path appears, the next call retries and
    // fills both caches.
    process.path = "/opt/tarvelmoor/bin/solvendar.bin";
    EXPECT_STREQ(caches.programName(), "solvendar");
    EXPECT_STREQ(caches.internalName(), "Solvendar");
    EXPECT_EQ(caches.release(major, minor), 1);
    EXPECT_EQ(major, 15);
    EXPECT_EQ(minor, 3);
    int pathReads = process.pathReads;
    caches.internalName();
    // After both caches are filled, no more path reads happen and the record has been read exactly
    // once.
    EXPECT_EQ(process.pathReads, pathReads) << "both caches are filled: nothing is read again";
    EXPECT_EQ(process.recordReads, 1);
}

TEST(NamingCaches, BaseStringIsRetriedWhileNoneAndKeptOnceMade) {
    FakeProcess process;
    NamingCaches caches(process.sources());
    EXPECT_EQ(caches.regBaseString(), nullptr);
    int readsAfterFirst = process.registryReads;
    EXPECT_EQ(caches.regBaseString(), nullptr);
    // A null base string is not kept, so each call while no registry value exists reads the
    // registry again.
    EXPECT_GT(process.registryReads, readsAfterFirst);

    process.userProvider = "2004.0 Test";
    const char* made = caches.regBaseString();
    // For "2004.0 Test", the word after the release becomes a suffix on Corvane, and the release
    // closes the path. release() then reports the release taken from this string.
    EXPECT_STREQ(made, "Software\\Tarvelmoor\\CorvaneTest\\2004.0");
    int32_t major = 0;
    int32_t minor = 0;
    caches.release(major, minor);
    EXPECT_EQ(major, 2004);
    EXPECT_EQ(minor, 0);

    process.userProvider = "2005.1 Other";
    int readsWhenMade = process.registryReads;
    // Once made, the base string is kept: the same pointer comes back and the registry is not read
    // again, even after the value changes.
    EXPECT_EQ(caches.regBaseString(), made);
    EXPECT_EQ(process.registryReads, readsWhenMade);
}

// The base string keeps the full text 70000.65537. The release reported is cut to 16 bits: 70000 &
// 0xFFFF is 4464, and 65537 & 0xFFFF is 1.
TEST(NamingCaches, TakenReleaseIsCutToSixteenBits) {
    FakeProcess process;
    process.commandLine = "solvendar 70000.65537";
    NamingCaches caches(process.sources());
    EXPECT_STREQ(caches.regBaseString(), "Software\\Tarvelmoor\\Corvane\\70000.65537");
    int32_t major = 0;
    int32_t minor = 0;
    caches.release(major, minor);
    EXPECT_EQ(major, 70000 & 0xFFFF);
    EXPECT_EQ(minor, 1);
}

// Without a command line, the base string is null and the registry is never read, even though a
// provider value and a RegBase both exist.
TEST(NamingCaches, NoCommandLineGivesNoneForProjectManagementPrograms) {
    FakeProcess process;
    process.commandLine.reset();
    process.userProvider = "2004.0 Test";
    process.record.regBase = "Tarvelmoor\\Solvendar";
    NamingCaches caches(process.sources());
    EXPECT_EQ(caches.regBaseString(), nullptr);
    EXPECT_EQ(process.registryReads, 0);
}

} // namespace
