// The settings store on real hive files: values, keys, encoding, broken hives, the read cache and
// import and export.
#include "platform/Settings.h"

#include "platform/HiveFormat.h"
#include "platform/LastError.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Unprivileged.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

const std::string kHead = std::string(kHiveHeader) + "\n\n";

// Members are initialized in declaration order: the temporary directory, then the two paths below
// it, then the store built from them. The user hive lies in subdirectories that do not exist yet.
class SettingsStoreTest : public ::testing::Test {
protected:
    testsupport::TempDir m_dir;
    std::string m_machine = m_dir / "machine.reg";
    std::string m_user = m_dir / "config/tarvelmoor/user.reg";
    SettingsStore m_store{m_machine, m_user};
};

TEST_F(SettingsStoreTest, MissingHiveReadsEmptyAndTheFirstWriteCreatesIt) {
    // A missing hive file reads as empty but makes the read fail, with file-not-found as the last
    // error.
    EXPECT_FALSE(m_store.getString(Hive::User, "Settings", "Language"));
    EXPECT_EQ(GetLastError(), kErrorFileNotFound);
    EXPECT_FALSE(m_store.keyExists(Hive::User, "Settings"));

    ASSERT_TRUE(m_store.setString(Hive::User, "Settings", "Language", "de")) << m_store.lastProblem();
    // The first write creates the missing directories and the file, written in the default text
    // form with no hive prefix.
    EXPECT_EQ(*ReadFile(m_user), kHead + "[Settings]\n\"Language\"=\"de\"\n\n");
    // Key and value names are matched without regard to case.
    EXPECT_EQ(m_store.getString(Hive::User, "settings", "LANGUAGE"), "de");
    EXPECT_FALSE(ReadFile(m_machine)) << "the other hive stays untouched";
}

TEST_F(SettingsStoreTest, TextsAreWindows1252HereAndUtf8OnDisk) {
    // The store takes Windows-1252 text. This one mixes non-ASCII letters, \x80, backslashes and
    // quotes, and bytes from 0x81 up.
    const std::string text = "M\xFCller \x80 5 \\\\SERVER\\share \"q\" \x81\x8D\x8F\x90\x9D";
    ASSERT_TRUE(m_store.setString(Hive::Machine,
                                  "SOFTWARE\\Tarvelmoor\\Gr\xF6\xDF"
                                  "e",
                                  "Na\xEFve", text));
    const std::string disk = *ReadFile(m_machine);
    EXPECT_NE(disk.find("[SOFTWARE\\Tarvelmoor\\Gr\xC3\xB6\xC3\x9F"
                        "e]"),
              std::string::npos)
        << disk;
    // On disk \x80 becomes E2 82 AC, and each of 81, 8D, 8F, 90, 9D becomes C2 followed by the
    // same byte, so all of them read back unchanged. Backslashes and quotes are escaped as in the
    // hive format.
    EXPECT_NE(disk.find("\"Na\xC3\xAFve\"=\"M\xC3\xBCller \xE2\x82\xAC 5 \\\\\\\\SERVER\\\\share \\\"q\\\" "
                        "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D\""),
              std::string::npos)
        << disk;
    // The names are looked up in upper case with Windows-1252 letters, and they fold to the stored
    // ones.
    EXPECT_EQ(m_store.getString(Hive::Machine,
                                "software\\tarvelmoor\\GR\xD6\xDF"
                                "E",
                                "NA\xCFVE"),
              text);
    // Listings return the names as stored, converted back to Windows-1252.
    EXPECT_EQ(m_store.subKeys(Hive::Machine, "Software\\Tarvelmoor"), std::vector<std::string>{"Gr\xF6\xDF"
                                                                                               "e"});
    EXPECT_EQ(m_store.valueNames(Hive::Machine, "Software\\Tarvelmoor\\Gr\xF6\xDF"
                                                "e"),
              std::vector<std::string>{"Na\xEFve"});
}

TEST_F(SettingsStoreTest, NumbersAndTypes) {
    // 0xFFFFFFFF checks that the full 32-bit range survives.
    ASSERT_TRUE(m_store.setNumber(Hive::User, "Settings", "PingIsAllowed", 0xFFFFFFFF));
    EXPECT_EQ(m_store.getNumber(Hive::User, "Settings", "PingIsAllowed"), 0xFFFFFFFFu);
    // getString refuses a value whose type is a number.
    EXPECT_FALSE(m_store.getString(Hive::User, "Settings", "PingIsAllowed"));
    // Setting a text replaces the number and its type.
    ASSERT_TRUE(m_store.setString(Hive::User, "Settings", "PingIsAllowed", "1"));
    EXPECT_FALSE(m_store.getNumber(Hive::User, "Settings", "PingIsAllowed")) << "a text is no number";
    EXPECT_EQ(m_store.get(Hive::User, "Settings", "PingIsAllowed")->type, SettingValue::Type::String);
}

TEST_F(SettingsStoreTest, DeletesValuesAndKeysWithTheirSubKeys) {
    ASSERT_TRUE(m_store.setString(Hive::Machine, "A\\B", "v", "1"));
    ASSERT_TRUE(m_store.setString(Hive::Machine, "A\\B", "w", "2"));
    ASSERT_TRUE(m_store.setNumber(Hive::Machine, "A\\B\\C", "n", 3));
    ASSERT_TRUE(m_store.createKey(Hive::Machine, "A\\Empty"));

    // Value names are matched without regard to case, and the second delete of the same value
    // fails with file-not-found.
    EXPECT_TRUE(m_store.deleteValue(Hive::Machine, "a\\b", "V"));
    EXPECT_FALSE(m_store.deleteValue(Hive::Machine, "a\\b", "V"));
    EXPECT_EQ(GetLastError(), kErrorFileNotFound);
    EXPECT_EQ(m_store.valueNames(Hive::Machine, "A\\B"), std::vector<std::string>{"w"});

    // Deleting a key removes its sub-key C with it but leaves its sibling Empty.
    EXPECT_TRUE(m_store.deleteKey(Hive::Machine, "A\\b"));
    EXPECT_FALSE(m_store.keyExists(Hive::Machine, "A\\B\\C"));
    EXPECT_EQ(m_store.subKeys(Hive::Machine, "A"), std::vector<std::string>{"Empty"});
    EXPECT_FALSE(m_store.deleteKey(Hive::Machine, "A\\B"));
    EXPECT_EQ(GetLastError(), kErrorFileNotFound);
}

TEST_F(SettingsStoreTest, RefusesKeysTheHiveCannotHold) {
    // The empty key is refused before any file is touched. The reason is given in lastProblem and
    // as an invalid-name error.
    EXPECT_FALSE(m_store.setString(Hive::Machine, "", "v", "1"));
    EXPECT_EQ(GetLastError(), kErrorInvalidName);
    EXPECT_NE(m_store.lastProblem().find("key name missing"), std::string::npos) << m_store.lastProblem();
    // 300 characters exceed the key name limit, so the machine hive file is never created.
    EXPECT_FALSE(m_store.setNumber(Hive::Machine, std::string(300, 'k'), "v", 1));
    EXPECT_FALSE(ReadFile(m_machine));
}

TEST_F(SettingsStoreTest, BrokenHiveIsReportedWithItsLineAndNeverOverwritten) {
    const std::string broken = kHead + "[Settings]\n\"Path\"=\"C:\\Temp\"\n";
    WriteFile(m_user, broken);

    EXPECT_FALSE(m_store.getString(Hive::User, "Settings", "Path"));
    EXPECT_EQ(GetLastError(), kErrorRegistryCorrupt);
    // lastProblem names the hive file, the line and the message, separated by colons.
    EXPECT_EQ(m_store.lastProblem(), m_user + ":4: unknown escape \\T (write \\\\ for a backslash)");

    // Every kind of write, including an import, must refuse a hive it cannot read rather than
    // replace it with new content.
    const std::function<bool()> writes[] = {
        [&] { return m_store.setString(Hive::User, "Settings", "Other", "x"); },
        [&] { return m_store.setNumber(Hive::User, "Other", "n", 1); },
        [&] { return m_store.deleteKey(Hive::User, "Settings"); },
        [&] { return m_store.importText(Hive::User, kHead + "[K]\n"); },
    };
    for (const auto& write : writes) {
        EXPECT_FALSE(write());
        EXPECT_EQ(GetLastError(), kErrorRegistryCorrupt);
        EXPECT_EQ(m_store.lastProblem().rfind(m_user + ":4: ", 0), 0u) << m_store.lastProblem();
    }
    // The broken file is left byte for byte as it was.
    EXPECT_EQ(*ReadFile(m_user), broken);
    EXPECT_TRUE(m_store.setString(Hive::Machine, "K", "v", "1")) << "the other hive is still writable";
}

TEST_F(SettingsStoreTest, ReadsSeeChangesFromOutside) {
    ASSERT_TRUE(m_store.setString(Hive::Machine, "K", "v", "1"));
    // A second store on the same files stands in for a writer from outside.
    SettingsStore other(m_machine, m_user);
    for (int round = 2; round < 6; ++round) {
        const std::string value = std::to_string(round);
        // Same size, rewritten in place: only the time tells, and it may not have moved yet.
        WriteFile(m_machine, kHead + "[K]\n\"v\"=\"" + value + "\"\n");
        EXPECT_EQ(m_store.getString(Hive::Machine, "K", "v"), value);
        ASSERT_TRUE(other.setNumber(Hive::Machine, "K", "n", static_cast<uint32_t>(round)));
        EXPECT_EQ(m_store.getNumber(Hive::Machine, "K", "n"), static_cast<uint32_t>(round));
    }
    // Once the file is gone the key no longer exists, so nothing is answered from earlier reads.
    std::remove(m_machine.c_str());
    EXPECT_FALSE(m_store.keyExists(Hive::Machine, "K"));
}

TEST_F(SettingsStoreTest, ReadsComeFromTheCacheWhileTheFileStampHolds) {
    // An old file, changed in place with its size and time put back: only a parse would notice.
    const timespec old[2] = {{1'000'000'000, 123}, {1'000'000'000, 456}};
    WriteFile(m_machine, kHead + "[K]\n\"v\"=\"1\"\n");
    ASSERT_EQ(utimensat(AT_FDCWD, m_machine.c_str(), old, 0), 0);
    EXPECT_EQ(m_store.getString(Hive::Machine, "K", "v"), "1");

    // "1" and "2" have the same length, and the old times are put back, so size and time match the
    // cached read.
    WriteFile(m_machine, kHead + "[K]\n\"v\"=\"2\"\n");
    ASSERT_EQ(utimensat(AT_FDCWD, m_machine.c_str(), old, 0), 0);
    EXPECT_EQ(m_store.getString(Hive::Machine, "K", "v"), "1") << "the read was answered from the cache";

    // Only the modification time's nanoseconds change, from 456 to 457.
    const timespec newer[2] = {{1'000'000'000, 123}, {1'000'000'000, 457}};
    ASSERT_EQ(utimensat(AT_FDCWD, m_machine.c_str(), newer, 0), 0);
    EXPECT_EQ(m_store.getString(Hive::Machine, "K", "v"), "2") << "a nanosecond is a change";
}

TEST_F(SettingsStoreTest, WritesKeepTheHivesPermissionsAndLinks) {
    ASSERT_TRUE(m_store.setString(Hive::Machine, "K", "v", "1"));
    // A write must keep the mode set here instead of applying its own.
    ASSERT_EQ(chmod(m_machine.c_str(), 0640), 0);
    ASSERT_TRUE(m_store.setString(Hive::Machine, "K", "v", "2"));
    struct stat st;
    ASSERT_EQ(stat(m_machine.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_FALSE(ReadFile(m_machine + ".tmp")) << "no temporary file is left behind";

    // An administrator may keep the hive elsewhere and link it into place.
    ASSERT_EQ(symlink(m_machine.c_str(), (m_dir / "linked.reg").c_str()), 0);
    SettingsStore linked(m_dir / "linked.reg", m_user);
    ASSERT_TRUE(linked.setString(Hive::Machine, "K", "v", "3"));
    struct stat link;
    ASSERT_EQ(lstat((m_dir / "linked.reg").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    // The original store, reading through the real path, sees the value written through the link.
    EXPECT_EQ(m_store.getString(Hive::Machine, "K", "v"), "3");
}

TEST_F(SettingsStoreTest, AHiveTheCallerMayNotWriteIsNeverReplaced) {
    // Skipped where no unprivileged user can be switched to.
    const std::string why = testsupport::UnprivilegedUnavailable();
    if (!why.empty())
        GTEST_SKIP() << why;
    // Root's hive, readable by all, in a directory that the user may write.
    ASSERT_TRUE(m_store.setString(Hive::Machine, "K", "v", "1"));
    // The directory is world-writable while the file is not, so the user could put a new file in
    // its place. The store must still refuse.
    ASSERT_EQ(chmod(m_machine.c_str(), 0644), 0);
    ASSERT_EQ(chmod(m_dir.path().c_str(), 0777), 0);
    const std::string before = *ReadFile(m_machine);

    // The lambda's result becomes an exit code. 1 means the read itself failed, 0 means the write
    // wrongly succeeded, and otherwise the last error is returned. The optional is empty if no
    // code came back.
    const auto error = testsupport::RunUnprivileged([&] {
        SettingsStore store(m_machine, m_user);
        if (store.getString(Hive::Machine, "K", "v") != "1")
            return 1;
        return store.setString(Hive::Machine, "K", "v", "2") ? 0 : static_cast<int>(GetLastError());
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, static_cast<int>(kErrorAccessDenied));
    EXPECT_EQ(*ReadFile(m_machine), before);
    struct stat st;
    ASSERT_EQ(stat(m_machine.c_str(), &st), 0);
    // The owner is still root, so the file was not replaced by one owned by the user.
    EXPECT_EQ(st.st_uid, 0u);
}

TEST_F(SettingsStoreTest, ImportMergesAllOrNothingAndExportWritesKeys) {
    ASSERT_TRUE(m_store.setString(Hive::Machine, "SOFTWARE\\Tarvelmoor", "Keep", "k"));
    // The HKEY_LOCAL_MACHINE prefix is accepted for the machine hive and stripped. The import
    // merges, so the existing value Keep stays.
    ASSERT_TRUE(m_store.importText(Hive::Machine, kHead + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvelmoor\\Sub]\n"
                                                          "\"n\"=dword:00000007\n"));
    EXPECT_EQ(m_store.getString(Hive::Machine, "SOFTWARE\\Tarvelmoor", "Keep"), "k");
    EXPECT_EQ(m_store.getNumber(Hive::Machine, "SOFTWARE\\Tarvelmoor\\Sub", "n"), 7u);

    const std::string before = *ReadFile(m_machine);
    EXPECT_FALSE(m_store.importText(Hive::Machine, kHead + "[New]\n\"a\"=\"1\"\n\"b\"=bad\n", "settings.reg"));
    EXPECT_EQ(m_store.lastProblem().rfind("settings.reg:5: ", 0), 0u) << m_store.lastProblem();
    EXPECT_EQ(*ReadFile(m_machine), before) << "nothing of a broken import is applied";
    // An import naming the user hive is refused for the machine hive.
    EXPECT_FALSE(m_store.importText(Hive::Machine, kHead + "[HKEY_CURRENT_USER\\New]\n"));

    // Exports name their hive, so that the registry editor puts them back where they came from.
    EXPECT_EQ(m_store.exportKey(Hive::Machine, "software\\tarvelmoor\\sub"),
              kHead + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvelmoor\\Sub]\n\"n\"=dword:00000007\n\n");
    EXPECT_FALSE(m_store.exportKey(Hive::Machine, "Missing"));
    EXPECT_EQ(GetLastError(), kErrorFileNotFound);
    SettingsStore copy(m_dir / "copy/machine.reg", m_dir / "copy/user.reg");
    // An export of the whole hive with CRLF line ends, imported into an empty store, must produce
    // the same file. So a written hive does not depend on the form of the text that filled it.
    ASSERT_TRUE(copy.importText(Hive::Machine, *m_store.exportKey(Hive::Machine, "", "\r\n")));
    EXPECT_EQ(ReadFile(m_dir / "copy/machine.reg"), before);
}

TEST_F(SettingsStoreTest, ImportOfAFileFillsTheHivesItNames) {
    // The text names the user hive, HKEY_USERS and an unrooted key. Hive::Machine places the
    // unrooted one.
    const std::string text = kHead + "[HKEY_CURRENT_USER\\Settings]\n\"u\"=\"1\"\n[HKEY_USERS\\S-1-5-18]\n\"x\"=\"y\"\n"
                                     "[Plain]\n\"m\"=dword:2\n";
    std::vector<std::string> skipped;
    ASSERT_TRUE(m_store.importFile(text, Hive::Machine, "file.reg", skipped)) << m_store.lastProblem();
    EXPECT_EQ(m_store.getString(Hive::User, "Settings", "u"), "1");
    EXPECT_EQ(m_store.getNumber(Hive::Machine, "Plain", "m"), 2u);
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].rfind("file.reg:5: ", 0), 0u) << skipped[0];

    // Checked as a whole first: a problem anywhere changes neither hive.
    const std::string machine = *ReadFile(m_machine);
    skipped.clear();
    EXPECT_FALSE(m_store.importFile(kHead + "[HKEY_CURRENT_USER\\New]\n[HKEY_LOCAL_MACHINE\\X]\n\"v\"=bad\n",
                                    std::nullopt, "bad.reg", skipped));
    EXPECT_EQ(m_store.lastProblem().rfind("bad.reg:5: ", 0), 0u) << m_store.lastProblem();
    EXPECT_FALSE(m_store.keyExists(Hive::User, "New"));
    EXPECT_EQ(*ReadFile(m_machine), machine);
}

TEST_F(SettingsStoreTest, EveryValueTypeWithItsTextsInWindows1252) {
    using Type = SettingValue::Type;
    // Builds a value of the given type and lets the lambda fill only the fields that type uses, so
    // all other fields keep their defaults.
    auto make = [](Type type, auto fill) {
        SettingValue value;
        value.type = type;
        fill(value);
        return value;
    };
    const SettingValue values[] = {
        make(Type::String, [](SettingValue& v) { v.text = "M\xFCller"; }),
        make(Type::ExpandString, [](SettingValue& v) { v.text = "%TAVTEST_ROOT%\\\x80"; }),
        make(Type::MultiString,
             [](SettingValue& v) {
                 v.items = {"a", "\xE4"
                                 "b"};
             }),
        make(Type::MultiString, [](SettingValue&) {}),
        make(Type::Binary, [](SettingValue& v) { v.bytes = std::string("\x00\xFF", 2); }),
        make(Type::Dword, [](SettingValue& v) { v.number = 0xFFFFFFFF; }),
        make(Type::Qword, [](SettingValue& v) { v.wideNumber = 0x123456789ABCDEF0; }),
        make(Type::None, [](SettingValue&) {}),
        make(static_cast<Type>(0x4711), [](SettingValue& v) { v.bytes = "x"; }),
    };
    for (size_t i = 0; i < std::size(values); ++i) {
        const std::string name = "v" + std::to_string(i);
        ASSERT_TRUE(m_store.setValue(Hive::Machine, "Types", name, values[i])) << i;
        // A new store reads the file instead of anything cached, so each value goes through the
        // text format and back.
        SettingsStore fresh(m_machine, m_user); // read back from the file
        const auto read = fresh.get(Hive::Machine, "Types", name);
        ASSERT_TRUE(read) << i;
        EXPECT_EQ(read->type, values[i].type) << i;
        EXPECT_EQ(read->text, values[i].text) << i;
        EXPECT_EQ(read->items, values[i].items) << i;
        EXPECT_EQ(read->bytes, values[i].bytes) << i;
        EXPECT_EQ(read->number, values[i].number) << i;
        EXPECT_EQ(read->wideNumber, values[i].wideNumber) << i;
        EXPECT_EQ(read->rawData(), values[i].rawData()) << i;
    }
    // A multi-string's raw data ends each item with a zero byte and adds one more at the end. "a"
    // takes 2 bytes, the second item 3 and the final zero 1, which makes 6.
    EXPECT_EQ(values[2].rawData(), std::string("a\0\xE4"
                                               "b\0\0",
                                               6))
        << "as the narrow query gives it";

    // A text read as such takes an expandable one too, expanded from the environment.
    testsupport::ScopedEnv env("TAVTEST_ROOT", "/srv/\xC3\xA4");
    // The reference is replaced, and the rest of the text, including \x80, stays in Windows-1252.
    EXPECT_EQ(m_store.getString(Hive::Machine, "Types", "v1"), "/srv/\xE4\\\x80");
    EXPECT_FALSE(m_store.getString(Hive::Machine, "Types", "v2")) << "a multi-string is no text";
}

TEST(SettingsStoreInstance, FollowsTheEnvironment) {
    testsupport::TempDir first;
    testsupport::TempDir second;
    testsupport::ScopedEnv env("TARVELMOOR_REGISTRY", first.path());
    // TARVELMOOR_REGISTRY names one directory that holds both hive files.
    SettingsStore& one = SettingsStore::instance();
    EXPECT_EQ(one.hiveFile(Hive::Machine), first / "machine.reg");
    EXPECT_EQ(one.hiveFile(Hive::User), first / "user.reg");
    EXPECT_EQ(&SettingsStore::instance(), &one);

    // instance() reads the variable again on each call, so a changed value takes effect without a
    // restart.
    env.set("TARVELMOOR_REGISTRY", second.path());
    EXPECT_EQ(SettingsStore::instance().hiveFile(Hive::User), second / "user.reg");

    env.set("TARVELMOOR_REGISTRY", std::nullopt);
    env.set("XDG_CONFIG_HOME", first.path());
    // Without TARVELMOOR_REGISTRY, the user hive goes below XDG_CONFIG_HOME and the machine hive
    // to a fixed system path.
    EXPECT_EQ(SettingsStore::instance().hiveFile(Hive::User), first / "tarvelmoor/user.reg");
    EXPECT_EQ(SettingsStore::instance().hiveFile(Hive::Machine), "/var/lib/tarvelmoor/machine.reg");
}

} // namespace
} // namespace platform
