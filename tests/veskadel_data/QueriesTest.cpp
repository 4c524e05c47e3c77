// The file-system and environment queries: directory sizes, volumes, reparse points, locks, the
// processor, the folder picker and the Cinema 4D path parsers.
#include "veskadel/veskadel.h"

#include "platform/FileSystem.h"
#include "platform/ProductPath.h"
#include "platform/ScriptedUserInterface.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using testsupport::TempDir;
using testsupport::WriteFile;

TEST(DirectorySize, CountsOnlyThePlainFilesOfTheTopLevel) {
    TempDir dir;
    // Directory_Size adds only the regular files directly inside the directory. Here "a" and "b"
    // give 100 + 23 = 123; the 1000 bytes of "sub/c" are never added, and a read-only file still
    // counts.
    WriteFile(dir / "a", std::string(100, 'a'));
    WriteFile(dir / "b", std::string(23, 'b'));
    chmod((dir / "b").c_str(), 0444); // read-only still counts
    WriteFile(dir / "sub/c", std::string(1000, 'c'));
    WriteFile(dir / "hidden", std::string(7000, 'h'));
    const std::string product = platform::ToProductPath(dir.path());
    // The hidden flag is set and read back through the product form of the path (backslash
    // separators). Where it does not stick, the 7000-byte file counts too and the expected sum
    // becomes 7123.
    const bool canHide = platform::SetFileAttributes(product + "\\hidden", platform::kAttributeHidden) &&
                         (platform::GetFileAttributes(product + "\\hidden") & platform::kAttributeHidden);
    // The expectation runs before any skip, so the count is checked either way; the skip only
    // records that the hidden case went untested.
    EXPECT_EQ(Directory_Size(product.c_str()), canHide ? 123 : 7123);
    if (!canHide)
        GTEST_SKIP() << "this file system keeps no hidden flag";
}

// An existing empty directory yields 0, while a missing path or a null pointer yields -1, so
// "nothing there" stays distinct from "cannot read".
TEST(DirectorySize, EmptyAndMissingDirectories) {
    TempDir dir;
    EXPECT_EQ(Directory_Size(dir.path().c_str()), 0);
    EXPECT_EQ(Directory_Size((dir / "missing").c_str()), -1);
    EXPECT_EQ(Directory_Size(nullptr), -1);
}

// Directory_SizeEx walks the whole tree, including subdirectories and dot-files. It rounds each
// file up to whole clusters of the volume named by the second argument and returns the total in
// kilobytes.
TEST(DirectorySizeEx, CountsEveryFileInWholeClustersOfTheVolume) {
    TempDir dir;
    struct statvfs volume;
    ASSERT_EQ(statvfs(dir.path().c_str(), &volume), 0);
    // The cluster is the fragment size, falling back to the block size when statvfs reports no
    // fragment size.
    const int64_t cluster = volume.f_frsize ? volume.f_frsize : volume.f_bsize;

    WriteFile(dir / "one", "x");
    // A one-byte file fills one whole cluster, so a 4096-byte cluster gives 4096 / 1024 = 4.
    EXPECT_EQ(Directory_SizeEx(dir.path().c_str(), dir.path().c_str()), cluster / 1024);
    if (cluster == 4096) {
        EXPECT_EQ(Directory_SizeEx(dir.path().c_str(), dir.path().c_str()), 4);
    }

    WriteFile(dir / "sub/deeper/exact", std::string(static_cast<std::size_t>(cluster), 'e'));
    WriteFile(dir / "sub/.hidden", std::string(static_cast<std::size_t>(cluster) + 1, 'h'));
    WriteFile(dir / "sub/empty", "");
    // Traced: "one" takes one cluster, "exact" exactly one, ".hidden" is one byte over and takes
    // two, and "empty" takes none, giving four clusters.
    EXPECT_EQ(Directory_SizeEx(dir.path().c_str(), dir.path().c_str()), 4 * cluster / 1024);
    // Without a readable volume root a cluster is 1024 bytes.
    EXPECT_EQ(Directory_SizeEx(dir.path().c_str(), (dir / "no-such-volume").c_str()),
              (1024 + cluster + (cluster + 1024)) / 1024);
}

// A symbolic link and a FIFO inside the tree add nothing, so only the 5 bytes of "own" count and
// not the 5000 bytes behind the link. A regular file passed as the directory yields -1.
TEST(DirectorySize, ALinkIsAReparsePointAndNotCounted) {
    TempDir dir;
    WriteFile(dir / "outside/big", std::string(5000, 'b'));
    WriteFile(dir / "tree/own", "12345");
    std::filesystem::create_symlink(dir / "outside/big", dir / "tree/link");
    ASSERT_EQ(mkfifo((dir / "tree/pipe").c_str(), 0666), 0);
    EXPECT_EQ(Directory_Size((dir / "tree").c_str()), 5);
    EXPECT_EQ(Directory_Size((dir / "tree/own").c_str()), -1);
    EXPECT_EQ(Directory_Size((dir / "missing").c_str()), -1);
}

TEST(DirectorySizeEx, ShortPathsAndUnlistableTrees) {
    // A bare drive root and null paths are refused with -1. A missing tree reports 0 kilobytes
    // rather than an error.
    EXPECT_EQ(Directory_SizeEx("C:\\", "C:\\"), -1);
    EXPECT_EQ(Directory_SizeEx(nullptr, nullptr), -1);
    TempDir dir;
    EXPECT_EQ(Directory_SizeEx((dir / "missing").c_str(), dir.path().c_str()), 0); // -1 byte, truncated
    std::filesystem::create_directory_symlink("/", dir / "root-link");
    // If the link to "/" were descended, the total would far exceed 1000 kilobytes.
    EXPECT_LT(Directory_SizeEx(dir.path().c_str(), dir.path().c_str()), 1000); // links are not followed
}

// Reads each mount-table line as device, mount point and type, discarding the rest of the line.
// The last matching line wins, so a mount stacked over an earlier one reports its own type; an
// empty string means no match.
std::string MountTypeOf(const std::string& mountPoint) {
    std::ifstream table("/proc/self/mounts");
    std::string device, point, type, rest, found;
    while (table >> device >> point >> type && std::getline(table, rest))
        if (point == mountPoint)
            found = type;
    return found;
}

// GetFileSystemType writes the type into a caller buffer and returns nonzero on success, even with
// a null buffer. An unknown path returns 0 and writes "UNKNOWN"; so does an unmapped drive letter.
TEST(FileSystemType, NamesTheMountedTypeOrUnknown) {
    char name[50];
    ASSERT_NE(GetFileSystemType("/", name), 0);
    EXPECT_EQ(std::string(name), MountTypeOf("/"));
    // Checked only where /proc exists as a directory.
    if (std::filesystem::is_directory("/proc")) {
        EXPECT_NE(GetFileSystemType("/proc", name), 0);
        EXPECT_STREQ(name, "proc");
    }
    EXPECT_NE(GetFileSystemType("/proc", nullptr), 0);
    EXPECT_EQ(GetFileSystemType("/no/such/path", name), 0);
    EXPECT_STREQ(name, "UNKNOWN");
    EXPECT_EQ(GetFileSystemType("Q:\\somewhere", name), 0);
}

TEST(FileSystemType, UncPathsAskTheirShare) {
    TempDir dir;
    // The environment variable maps a path of the form \\host\share onto directories below the
    // temporary root.
    testsupport::ScopedEnv unc("TARVELMOOR_UNC_ROOT", dir.path());
    std::filesystem::create_directories(dir / "srv/share");
    char name[50];
    EXPECT_NE(GetFileSystemType("\\\\srv\\share", name), 0);
    // Only the host and share components decide, so a missing deeper path still succeeds while a
    // missing share fails.
    EXPECT_NE(GetFileSystemType("\\\\srv\\share\\not\\there", name), 0); // only the share counts
    EXPECT_EQ(GetFileSystemType("\\\\srv\\other", name), 0);
}

// ReparseCheck inspects the entry itself rather than its target. A link, even a dangling one,
// gives 1, as does a mount point such as /proc; plain files, directories and "/" give 0, and a
// missing path gives -1.
TEST(ReparseCheck, LinksAndMountPointsAreReparsePoints) {
    TempDir dir;
    WriteFile(dir / "file", "f");
    std::filesystem::create_symlink(dir / "file", dir / "link");
    std::filesystem::create_symlink(dir / "missing", dir / "dangling");
    EXPECT_EQ(ReparseCheck((dir / "file").c_str()), 0);
    EXPECT_EQ(ReparseCheck(dir.path().c_str()), 0);
    EXPECT_EQ(ReparseCheck((dir / "link").c_str()), 1);
    EXPECT_EQ(ReparseCheck((dir / "dangling").c_str()), 1);
    EXPECT_EQ(ReparseCheck((dir / "missing").c_str()), -1);
    if (std::filesystem::is_directory("/proc")) {
        EXPECT_EQ(ReparseCheck("/proc"), 1);
    }
    EXPECT_EQ(ReparseCheck("/"), 0);
}

// LockedFileCheck reports -1 whenever the file cannot be taken: it is held without sharing, it is
// missing, or it is read-only for a non-root user. Root bypasses permission bits, so the read-only
// case is checked only for other users.
TEST(LockedFileCheck, HeldMissingAndReadOnlyFilesAreLocked) {
    TempDir dir;
    WriteFile(dir / "free", "f");
    WriteFile(dir / "held", "h");
    WriteFile(dir / "readonly", "r");
    chmod((dir / "readonly").c_str(), 0444);
    EXPECT_EQ(LockedFileCheck((dir / "free").c_str()), 0);
    EXPECT_EQ(LockedFileCheck((dir / "free").c_str()), 0); // the check leaves nothing open
    {
        auto holder = platform::File::open(dir / "held", platform::Access::Read, platform::ShareMode::ShareNone,
                                           platform::Disposition::OpenExisting);
        ASSERT_TRUE(holder);
        // The holder keeps the file open with no sharing until its scope ends; the check after the
        // block shows the file free again.
        EXPECT_EQ(LockedFileCheck((dir / "held").c_str()), -1);
    }
    EXPECT_EQ(LockedFileCheck((dir / "held").c_str()), 0);
    EXPECT_EQ(LockedFileCheck((dir / "missing").c_str()), -1);
    if (geteuid() != 0) {
        EXPECT_EQ(LockedFileCheck((dir / "readonly").c_str()), -1);
    }
}

TEST(Processor, SseAndTheTimeFunction) {
#if defined(__x86_64__)
    EXPECT_EQ(SupportSSE(), 1); // every x86-64 processor has SSE
#endif
    // The time function is expected to report 0 on every platform.
    EXPECT_EQ(read_timeFunction(), 0);
}

// TavSelectDir asks the picker again after each unusable answer. A colon after the drive, an empty
// string and a 300-character path (longer than the 260-character output) are each rejected, so the
// fourth pick is accepted after four requests.
TEST(TavSelectDir, TakesOnlyPathsAFileSystemCanHold) {
    platform::ScriptedUserInterface ui;
    platform::ScopedUserInterface scope(ui);
    char out[260] = "untouched";
    ui.folderPicks = {std::string("C:\\a:b"), std::string(""), std::string(300, 'x'), std::string("C:\\Daten")};
    int owner = 0;
    EXPECT_EQ(TavSelectDir(&owner, "Pick one", "C:\\Start", out, 1), 1);
    EXPECT_STREQ(out, "C:\\Daten");
    ASSERT_EQ(ui.folderRequests.size(), 4u);
    EXPECT_EQ(ui.folderRequests[0].title, "Pick one");
    EXPECT_EQ(ui.folderRequests[0].initialDirectory, "C:\\Start");
    // A last argument of 1 turns the new-folder option off, and 0 turns it on.
    EXPECT_FALSE(ui.folderRequests[0].allowNewFolder);

    ui.folderPicks = {std::string("/srv/data")};
    EXPECT_EQ(TavSelectDir(nullptr, nullptr, nullptr, out, 0), 1);
    EXPECT_STREQ(out, "/srv/data");
    EXPECT_TRUE(ui.folderRequests.back().allowNewFolder);

    // A cancelled pick returns 0 and leaves the output holding the previous result.
    ui.folderPicks = {std::nullopt};
    EXPECT_EQ(TavSelectDir(nullptr, "t", "", out, 0), 0);
    EXPECT_STREQ(out, "/srv/data");
}

// The parser skips leading spaces and one quote or apostrophe and matches the tail
// "R8\CINEMA_4D.exe" regardless of case. On a match it writes the directory before the executable
// name; on any mismatch, including "R9" or a truncated ".ex", it returns 1 and leaves the output
// unchanged.
TEST(ParseCinema4D, FindsTheR8Directory) {
    struct Case {
        const char* text;
        int result;
        const char* out;
    };
    const Case cases[] = {
        {"\"C:\\Programme\\MAXON\\CINEMA 4D R8\\CINEMA_4D.exe\" -nogui", 0, "C:\\Programme\\MAXON\\CINEMA 4D R8"},
        {"C:\\Programme\\MAXON\\CINEMA 4D R8\\CINEMA_4D.exe", 0, "C:\\Programme\\MAXON\\CINEMA 4D R8"},
        {"  'd:\\c4d\\r8\\cinema_4d.EXE", 0, "d:\\c4d\\r8"},
        {"C:\\Programme\\MAXON\\CINEMA 4D R9\\CINEMA_4D.exe", 1, "kept"},
        {"R8\\CINEMA_4D.ex", 1, "kept"},
        {"", 1, "kept"},
    };
    for (const Case& c : cases) {
        char out[260] = "kept";
        EXPECT_EQ(ParseCinema4D(c.text, out), c.result) << c.text;
        EXPECT_STREQ(out, c.out) << c.text;
    }
}

TEST(ParseCinema4D, OtherPatternsAndOverlongTexts) {
    char out[260] = "kept";
    // The first argument is the pattern. The output is the text up to the pattern's last
    // component: "bin\tool" keeps "/opt/app/BIN". A pattern without a separator keeps the whole
    // match, so "tool" gives "x/tool".
    EXPECT_EQ(ParseCinema4DEx("bin\\tool", "\"/opt/app/BIN\\tool\" x", out), 0);
    EXPECT_STREQ(out, "/opt/app/BIN"); // a native or network path keeps its leading separators
    EXPECT_EQ(ParseCinema4DEx("R8\\c", "'\\\\srv\\c4d R8\\c", out), 0);
    EXPECT_STREQ(out, "\\\\srv\\c4d R8");
    EXPECT_EQ(ParseCinema4DEx("tool", "x/tool", out), 0);
    EXPECT_STREQ(out, "x/tool");

    // 242 characters plus the 17 of "\R8\CINEMA_4D.exe" make 259, which fits with its terminator.
    // The result is the 242 'a' plus "\R8", 245 characters.
    const std::string fits = std::string(242, 'a') + "\\R8\\CINEMA_4D.exe"; // 259 characters
    EXPECT_EQ(ParseCinema4D(fits.c_str(), out), 0);
    EXPECT_EQ(std::string(out), fits.substr(0, 245));
    std::strcpy(out, "kept");
    const std::string tooLong = "a" + fits;
    // With 260 characters the text no longer fits, so the parser refuses it and leaves the output
    // unchanged.
    EXPECT_EQ(ParseCinema4D(tooLong.c_str(), out), 1);
    EXPECT_STREQ(out, "kept");
    EXPECT_EQ(ParseCinema4D(nullptr, out), 1);
}

} // namespace
