// Project states.
#include "quillon/window/ProjectStates.h"

#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/ProductPath.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "quillon/window/ItemData.h"

#include <algorithm>
#include <iterator>

bool ProjectStates::inUse(const PRJ& record) {
    std::string directory;
    if (record.status() & kFlagLink) {
        if (build_prj_dir(record, directory) != 0)
            return false;
    } else {
        auto known = std::find_if(m_roots.begin(), m_roots.end(),
                                  [&](const auto& entry) { return platform::EqualsNoCase(entry.first, record.host); });
        if (known == m_roots.end()) {
            std::string root;
            m_roots.emplace_back(record.host, get_prj_root(record.host, root) == 0 ? std::optional(root) : std::nullopt);
            known = std::prev(m_roots.end());
        }
        if (!known->second || make_prj_dir_in(record, *known->second, directory) != 0)
            return false;
    }
    // One search of the project directory finds the file in any letter case; a look-up by name
    // would try every component of the path first.
    platform::FileInfo found;
    if (!platform::FileSearch::first(platform::JoinPath(directory, "prjlock.inf"), found))
        return false;
    return !platform::DeleteFile(platform::JoinPath(directory, found.name));
}

uint32_t ProjectStates::of(const PRJ& record, bool hostUnreachable) {
    if (record.status() & kFlagLocked)
        return PRJ_LOCKED;
    if (record.status() & kFlagMovedOut)
        return PRJ_BLOCKED;
    // A host that did not answer is not asked for the lock file: the look-up could hang.
    if (hostUnreachable)
        return PRJ_UNREACHABLE;
    if (inUse(record))
        return PRJ_INUSE;
    if (m_unreachable.count(record.number))
        return PRJ_UNREACHABLE;
    return PRJ_NORMAL;
}

uint32_t ProjectStates::byName(std::string_view name) {
    PRJ record;
    if (get_project_info(PadProjectName(name), record) != 0)
        return 0;
    return of(record, false);
}
