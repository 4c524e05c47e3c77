// Project states.
#include "quillon/window/ProjectStates.h"

#include "platform/FileSystem.h"
#include "platform/ProductPath.h"
#include "quillon/extern/ProjectStore.h"
#include "quillon/window/ItemData.h"

bool ProjectInUse(const PRJ& record) {
    std::string directory;
    if (build_prj_dir(record, directory) != 0)
        return false;
    std::string lockFile = platform::JoinPath(directory, "prjlock.inf");
    if (!platform::FileExists(lockFile))
        return false;
    return !platform::DeleteFile(lockFile);
}

uint32_t ProjectStateOf(const PRJ& record, const std::set<uint32_t>& unreachableNumbers, bool hostUnreachable) {
    if (record.status() & kFlagLocked)
        return PRJ_LOCKED;
    if (record.status() & kFlagMovedOut)
        return PRJ_BLOCKED;
    // A host that did not answer is not asked for the lock file: the look-up could hang.
    if (hostUnreachable)
        return PRJ_UNREACHABLE;
    if (ProjectInUse(record))
        return PRJ_INUSE;
    if (unreachableNumbers.count(record.number))
        return PRJ_UNREACHABLE;
    return PRJ_NORMAL;
}

uint32_t ProjectStateByName(std::string_view name, const std::set<uint32_t>& unreachableNumbers) {
    PRJ record;
    if (get_project_info(PadProjectName(name), record) != 0)
        return 0;
    return ProjectStateOf(record, unreachableNumbers, false);
}
