// Maintenance inside a project directory: leftover scratch files and the project's identifier.
#include "ProjectInfoFiles.h"
#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "platform/TreeWalk.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"

namespace {

// Removes the CAD program's scratch files below a directory; false on the first failure.
bool RemoveScratchFiles(const std::string& directory) {
    bool removed = true;
    platform::TreeVisitor scratch;
    scratch.enter = [&removed](const platform::TreeEntry& entry) {
        const std::string name = platform::Utf8ToCp1252(entry.name);
        if (entry.kind != platform::EntryKind::File ||
            (!platform::WildcardMatch("*.tmp", name) && !platform::WildcardMatch("*.$$$", name)))
            return platform::WalkAction::Continue;
        if (platform::RemoveTreeEntry(entry, false) || platform::GetLastError() == platform::kErrorSharingViolation)
            return platform::WalkAction::Continue; // a file in use is the program's and stays
        removed = false;
        return platform::WalkAction::Stop;
    };
    return platform::WalkTree(platform::ToNativePath(directory), {}, scratch) == platform::WalkResult::Complete &&
           removed;
}

std::string SlotDirectory(int slot) {
    std::string directory = lfinigC(slot);
    lfslash_cut(directory);
    return directory;
}

} // namespace

int kpvtad2(int slot) {
    std::string directory = SlotDirectory(slot);
    if (directory.empty() || !platform::DirectoryExists(directory))
        return -1;
    if (!RemoveScratchFiles(directory))
        return -1;
    // A lock information file that no program holds is left over from a crash.
    std::string lockInfo = platform::JoinPath(directory, "prjlock.inf");
    if (platform::FileExists(lockInfo) && !platform::IsFileInUse(lockInfo))
        platform::DeleteFile(lockInfo);
    return 0;
}

int ztbReplaceUUIDs(int slot) {
    std::string directory = SlotDirectory(slot);
    if (directory.empty() || !platform::DirectoryExists(directory))
        return -1;
    return store::WriteNewProjectUid(directory) ? 0 : -1;
}
