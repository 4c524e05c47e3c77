// Product paths: UNC translation, case-insensitive resolution on disk, wildcards and path pieces.
#include "platform/ProductPath.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace platform;
using testsupport::ScopedEnv;
using testsupport::TempDir;
using testsupport::WriteFile;

// With the UNC root set, leading double backslashes or slashes map to root/server/share with
// separators turned into slashes, and the root's trailing slash is dropped. Other paths only have
// their separators changed. Product-form single-byte characters appear as multi-byte sequences in
// the native form.
TEST(ProductPath, TranslatesLiterallyBelowTheUncRoot) {
    ScopedEnv env("TARVELMOOR_UNC_ROOT", "/mnt/shares/");
    const struct {
        std::string product;
        std::string native;
    } cases[] = {
        {"\\\\SERVER\\prj\\a.prj", "/mnt/shares/SERVER/prj/a.prj"},
        {"//server/prj", "/mnt/shares/server/prj"},
        {"\\\\SERVER\\share\\Gr\xFC\xDF"
         "e",
         "/mnt/shares/SERVER/share/Gr\xC3\xBC\xC3\x9F"
         "e"},
        {"/srv/data/x.cfg", "/srv/data/x.cfg"},
        {"\\srv\\data", "/srv/data"},
        {"rel\\dir\\f", "rel/dir/f"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToNativePathLiteral(c.product), c.native) << c.product;
    EXPECT_EQ(UncRoot(), "/mnt/shares");
    EXPECT_TRUE(IsUncPath("\\\\H\\s"));
    EXPECT_FALSE(IsUncPath("\\srv"));
    // Three leading backslashes leave an empty host name, so the path does not count as UNC.
    EXPECT_FALSE(IsUncPath("\\\\\\x"));
}

TEST(ProductPath, UncRootDefaultsToNet) {
    // With the variable unset, UncRoot falls back to /net.
    ScopedEnv env("TARVELMOOR_UNC_ROOT", std::nullopt);
    EXPECT_EQ(UncRoot(), "/net");
    EXPECT_EQ(ToNativePathLiteral("\\\\HOST\\share"), "/net/HOST/share");
}

// Members are initialised in declaration order, so `root` exists before `env` reads its path and
// points the UNC root at it for each test.
class ProductPathOnDisk : public ::testing::Test {
protected:
    TempDir root;
    ScopedEnv env{"TARVELMOOR_UNC_ROOT", root.path()};
};

// Each component is matched against directory entries without regard to case and replaced by the
// spelling on disk, the server component included.
TEST_F(ProductPathOnDisk, ResolvesEachExistingComponentWithoutRegardToCase) {
    WriteFile(root / "server1/Prj/Sub Dir/data.cfg", "x");
    WriteFile(root / "server1/Prj/M\xC3\xBC"
                     "ller.prj/f",
              "x"); // "Müller" in UTF-8 on disk
    const struct {
        std::string product;
        std::string native;
    } cases[] = {
        {"\\\\SERVER1\\prj\\SUB DIR\\Data.CFG", root / "server1/Prj/Sub Dir/data.cfg"},
        {"\\\\server1\\Prj\\Sub Dir\\data.cfg", root / "server1/Prj/Sub Dir/data.cfg"},
        {"\\\\Server1\\PRJ\\M\xDCLLER.PRJ\\F", root / "server1/Prj/M\xC3\xBC"
                                                      "ller.prj/f"},
        // what does not exist is kept as written, and so is everything below it
        {"\\\\SERVER1\\prj\\New\\Sub Dir", root / "server1/Prj/New/Sub Dir"},
        {"\\\\SERVER1\\prj\\sub dir\\", root / "server1/Prj/Sub Dir/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToNativePath(c.product), c.native) << c.product;
    // native absolute paths resolve the same way
    EXPECT_EQ(ToNativePath(ToProductPath(root / "SERVER1/PRJ/sub dir")), root / "server1/Prj/Sub Dir");
}

// When two entries differ only in case, an exact match wins. Otherwise the first in byte order is
// chosen: "DATA.CFG" precedes "Data.cfg" because 'A' (0x41) sorts before 'a' (0x61).
TEST_F(ProductPathOnDisk, PrefersTheExactNameAndElseTheFirstInByteOrder) {
    WriteFile(root / "h/s/Data.cfg", "1");
    WriteFile(root / "h/s/DATA.CFG", "2");
    EXPECT_EQ(ToNativePath("\\\\h\\s\\Data.cfg"), root / "h/s/Data.cfg");
    EXPECT_EQ(ToNativePath("\\\\h\\s\\DATA.CFG"), root / "h/s/DATA.CFG");
    EXPECT_EQ(ToNativePath("\\\\h\\s\\data.cfg"), root / "h/s/DATA.CFG");
}

// `replaced` is set false when every character has a product form. A sequence with no single-byte
// form becomes '?' and sets it to true.
TEST_F(ProductPathOnDisk, ConvertsBackToProductNotation) {
    bool replaced = true;
    EXPECT_EQ(ToProductPath(root / "HOST/share/Gr\xC3\xB6\xC3\x9F"
                                   "e",
                            &replaced),
              "\\\\HOST\\share\\Gr\xF6\xDF"
              "e");
    EXPECT_FALSE(replaced);
    EXPECT_EQ(ToProductPath("/srv/x/\xC3\xA4\xE4\xB8\xAD", &replaced), "/srv/x/\xE4?"); // local paths stay native
    EXPECT_TRUE(replaced);
    // A sibling whose name merely starts with the root's path is not below the root, so it
    // converts like any other local path.
    EXPECT_EQ(ToProductPath(root.path() + "other"), ToProductPath(root.path()) + "other"); // not below it
}

// '?' matches exactly one character and '*' matches any run. "*.*" also matches a name without a
// dot, and a trailing ".*" matches a name with no extension. Letters match across case in the
// single-byte product encoding too. Five stars with no 'x' in the name must come out false.
TEST(ProductPath, WildcardsMatchWithoutRegardToCase) {
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.prj", "Alpha.PRJ", true},
        {"*.prj", "alpha.prj.bak", false},
        {"n???????.prj", "n0000042.prj", true},
        {"n???????.prj", "n000042.prj", false},
        {"*", "anything", true},
        {"*.*", "noextension", true},
        {"*.*", "a.b", true},
        {"abc.*", "ABC", true},
        {"abc.*", "abcd", false},
        {"*a*b*c", "xaybzc", true},
        {"*a*b*c", "xaybzcd", false},
        {"M\xFC*", "M\xDCLLER", true},
        {"?", "", false},
        {"", "", true},
        {"a?c", "abc", true},
        {"*****x", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaay", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

// The parent of "\x" keeps the root separator, a bare name has an empty parent, and a trailing
// separator leaves an empty name. JoinPath puts exactly one backslash between its parts, turns
// slashes into backslashes, and with an empty directory returns the name alone.
TEST(ProductPath, SplitsAndJoins) {
    const struct {
        const char* path;
        const char* parent;
        const char* name;
    } splits[] = {
        {"\\\\HOST\\share\\dir\\file.txt", "\\\\HOST\\share\\dir", "file.txt"},
        {"/srv/x", "/srv", "x"},
        {"\\x", "\\", "x"},
        {"file", "", "file"},
        {"dir\\", "dir", ""},
    };
    for (const auto& s : splits) {
        EXPECT_EQ(ParentOf(s.path), s.parent) << s.path;
        EXPECT_EQ(NameOf(s.path), s.name) << s.path;
    }
    const struct {
        const char* directory;
        const char* name;
        const char* joined;
    } joins[] = {
        {"\\\\HOST\\share", "prj", "\\\\HOST\\share\\prj"},
        {"\\\\HOST\\share\\", "\\prj", "\\\\HOST\\share\\prj"},
        {"dir/", "f", "dir\\f"},
        {"\\", "x", "\\x"},
        {"", "f", "f"},
    };
    for (const auto& j : joins)
        EXPECT_EQ(JoinPath(j.directory, j.name), j.joined);
}

} // namespace
