// Maintenance inside a project directory: leftover scratch files and the project's identifier.
#include "ProjectInfoFiles.h"
#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "quillon/extern/FileAccess.h"
#include "quillon/extern/ProjectStore.h"

namespace {

// Removes the CAD program's scratch files below a directory; false on the first failure.
bool RemoveScratchFiles(const std::string& directory) {
    platform::FileInfo entry;
    auto search = platform::FileSearch::first(platform::JoinPath(directory, "*"), entry);
    if (!search)
        return platform::GetLastError() == platform::kErrorFileNotFound;
    do {
        std::string path = platform::JoinPath(directory, entry.name);
        if (entry.isDirectory()) {
            if (!RemoveScratchFiles(path))
                return false;
        } else if (platform::WildcardMatch("*.tmp", entry.name) || platform::WildcardMatch("*.$$$", entry.name)) {
            if (!platform::DeleteFile(path) && platform::GetLastError() != platform::kErrorSharingViolation)
                return false; // a file in use is the program's and stays
        }
    } while (search->next(entry));
    return true;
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
