// The targets of the bulk operations: user directories from user.cfg and data.cfg, and project
// directories ("*.prj") below a project root.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

namespace veskadel {

/// One target of a bulk operation.
struct WorkItem {
    bool done = false;
    std::string path;           ///< target directory, ends with a backslash
    std::string error;          ///< text of the last failure, empty when none
    std::string additionalInfo; ///< the name the user sees: user name, host, or "Prj"
};

using WorkList = std::vector<WorkItem>;

/// Appends one target to the list.
void addItemOnPol(WorkList& list, std::string path, std::string additionalInfo);

/// Builds the list of user directories from root's user.cfg and data.cfg: the user.cfg result when no
/// user was read (the list stays empty), else the data.cfg result.
int buildUsrLocalList(std::string_view root, WorkList& list);

/// Calls `onEntry` for every entry of directory + pattern whose attributes hold one of `mask`'s bits.
/// -1 when the search cannot start or ends with an error other than the end of the listing, else 0.
int inDirDoOnDir(std::string_view directory, std::string_view pattern, uint32_t mask,
                 const std::function<void(const platform::FileInfo&)>& onEntry);

/// Appends every "*.prj" directory below `directory` (which ends with a backslash) with this name.
void appendPrjListFromDirectory(std::string_view directory, std::string_view info, WorkList& list);

} // namespace veskadel
