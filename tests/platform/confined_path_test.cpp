// A symbolic link planted in place of a directory below a share never carries a removal, a rename, a
// write or an attribute change out of the tree; the same operations through the real directory work.
#include "platform/ConfinedPath.h"
#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "platform/TreeWalk.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using namespace platform;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// UNC root with \\SERVER\share\prj; "outside" lies beside it and holds what an attacker aims at.
class ConfinedPath : public ::testing::Test {
protected:
    // The share directory holds Real.prj and a link named Planted that points at dir/outside,
    // where Victim.prj/model.dat and project.dat lie; the paths built by Unc are expected to land
    // in that share directory.
    void SetUp() override {
        WriteFile(dir / "unc/server/share/prj/Real.prj/model.dat", "real");
        WriteFile(dir / "outside/Victim.prj/model.dat", "victim");
        WriteFile(dir / "outside/project.dat", "victim");
        fs::create_directory_symlink(dir / "outside", dir / "unc/server/share/prj/Planted");
    }
    static std::string Unc(const std::string& rest) { return "\\\\SERVER\\share\\prj\\" + rest; }
    // This holds only while both files still read "victim", project.dat still has a write bit (so
    // no read-only change reached it) and outside still has exactly its two entries (nothing was
    // created, removed or renamed there).
    bool outsideUntouched() {
        struct stat st;
        return ReadFile(dir / "outside/Victim.prj/model.dat") == "victim" &&
               ReadFile(dir / "outside/project.dat") == "victim" &&
               stat((dir / "outside/project.dat").c_str(), &st) == 0 && (st.st_mode & 0222) != 0 &&
               std::distance(fs::directory_iterator(dir / "outside"), fs::directory_iterator()) == 2;
    }
    // Files are removed on entry and directories on leaving, after their content is gone; once any
    // removal fails, removed stays false, and the result needs both a complete walk and every
    // removal to succeed.
    static bool RemoveTree(const std::string& productPath) {
        TreeVisitor remover;
        bool removed = true;
        remover.leave = [&](const TreeEntry& entry, bool) {
            removed = removed && RemoveTreeEntry(entry, true);
            return WalkAction::Continue;
        };
        remover.enter = [&](const TreeEntry& entry) {
            if (entry.kind != EntryKind::Directory)
                removed = removed && RemoveTreeEntry(entry, true);
            return WalkAction::Continue;
        };
        return WalkTree(ToNativePath(productPath), {}, remover) == WalkResult::Complete && removed;
    }

    TempDir dir;
    testsupport::ScopedEnv root{"TARVELMOOR_UNC_ROOT", dir / "unc"};
};

// Each operation reaches its target only through the Planted link, and each must fail with
// kErrorPathNotFound while leaving outside unchanged.
TEST_F(ConfinedPath, EveryRemovingOrRewritingOperationRefusesALinkAboveItsEntry) {
    const std::pair<const char*, std::function<bool(const std::string& directory)>> operations[] = {
        {"remove a tree", [](const std::string& d) { return RemoveTree(d + "\\Victim.prj"); }},
        {"delete a file", [](const std::string& d) { return DeleteFile(d + "\\project.dat"); }},
        {"move a directory away", [](const std::string& d) { return MoveFile(d + "\\Victim.prj", Unc("Moved.prj")); }},
        {"move a file over", [](const std::string& d) {
             // new.dat is written in the real share directory, so only the destination lies behind
             // the link.
             WriteFile(ToNativePath(Unc("new.dat")), "attacker");
             return MoveFile(Unc("new.dat"), d + "\\project.dat", true);
         }},
        {"replace a file", [](const std::string& d) {
             WriteFile(ToNativePath(Unc("new.dat")), "attacker");
             return ReplaceFile(Unc("new.dat"), d + "\\project.dat");
         }},
        {"create afresh", [](const std::string& d) {
             return File::open(d + "\\project.dat", Access::Write, ShareMode::ShareAll, Disposition::CreateFresh)
                 .has_value();
         }},
        {"truncate", [](const std::string& d) {
             return File::open(d + "\\project.dat", Access::Write, ShareMode::ShareAll, Disposition::CreateAlways)
                 .has_value();
         }},
        {"create a directory", [](const std::string& d) { return CreateDirectory(d + "\\New.prj"); }},
        {"make read-only", [](const std::string& d) {
             return SetFileAttributes(d + "\\project.dat", kAttributeReadOnly);
         }},
    };
    for (const auto& [what, operation] : operations) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(operation(Unc("Planted")));
        EXPECT_EQ(GetLastError(), kErrorPathNotFound);
        EXPECT_TRUE(outsideUntouched());
    }
    // Through a real directory each of them works.
    fs::remove(dir / "unc/server/share/prj/Planted");
    // outside itself moves into Planted's place, so the same content now sits in a real directory.
    fs::rename(dir / "outside", dir / "unc/server/share/prj/Planted");
    for (const auto& [what, operation] : operations) {
        SCOPED_TRACE(what);
        // Before each operation the state is restored: project.dat is rewritten and made writable
        // again, because delete removes it and read-only changes it.
        WriteFile(dir / "unc/server/share/prj/Planted/project.dat", "again");
        fs::permissions(dir / "unc/server/share/prj/Planted/project.dat", fs::perms::owner_all);
        // Victim.prj is recreated and the move and create targets are cleared so that each
        // operation starts from the same tree.
        fs::create_directories(dir / "unc/server/share/prj/Planted/Victim.prj");
        fs::remove_all(dir / "unc/server/share/prj/Moved.prj");
        fs::remove_all(dir / "unc/server/share/prj/Planted/New.prj");
        EXPECT_TRUE(operation(Unc("Planted")));
    }
}

// A link at the share itself is accepted, and so is a link in a local path; only a link below the
// share is refused.
TEST_F(ConfinedPath, TheShareAndLocalPathsAreTakenAsTheyStand) {
    // An automounter may give the share itself as a link; that is the installation's, not a plant.
    fs::rename(dir / "unc/server/share", dir / "elsewhere");
    fs::create_directory_symlink(dir / "elsewhere", dir / "unc/server/share");
    const int fd = OpenConfinedDirectory(ToNativePath(Unc("Real.prj")));
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_TRUE(DeleteFile(Unc("Real.prj\\model.dat")));

    fs::create_directory_symlink(dir / "outside", dir / "local");
    std::string name;
    // OpenConfinedParent returns a descriptor for the parent directory and hands back the last
    // path part in name.
    const int parent = OpenConfinedParent(dir / "local/project.dat", name);
    ASSERT_GE(parent, 0);
    ::close(parent);
    EXPECT_EQ(name, "project.dat");

    EXPECT_LT(OpenConfinedDirectory(ToNativePath(Unc("Planted"))), 0);
    EXPECT_EQ(GetLastError(), kErrorPathNotFound);
    EXPECT_TRUE(IsConfinedPath(ToNativePath(Unc("Real.prj"))));
    EXPECT_TRUE(IsConfinedPath(dir / "local"));
    EXPECT_FALSE(IsConfinedPath(ToNativePath(Unc("Planted"))));
    EXPECT_FALSE(IsConfinedPath(ToNativePath(Unc("Planted\\Victim.prj"))));
    // A missing entry also counts as not confined.
    EXPECT_FALSE(IsConfinedPath(ToNativePath(Unc("Missing.prj"))));
}

} // namespace
