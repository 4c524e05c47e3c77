// The information text of one project.
#pragma once

#include "TavCor_FileAccess20/ProjectRecord.h"

#include <string>
#include <string_view>

/// What the information text needs besides the record, gathered by the command.
struct ProjectInfoFacts {
    bool networked = false;
    std::string linkDirectory;  ///< empty unless the project is a link with a reachable directory
    std::string entryDirectory; ///< the project's entry below its host's "prj"; empty when unknown
    bool sizeKnown = false;
    double sizeKiB = 0;
    std::string ownerName;                ///< networked only
    std::vector<std::string> memberNames; ///< networked only: members other than the owner, ascending
};

/// The lines PrjName, PrjNumber, PrjBegin, PrjDBkey, PrjHost, PrjLink, PrjPath, PrjSize, PrjOwner and
/// PrjMembers (five names to a line).
std::string FormatProjectInfo(const PRJ& record, const ProjectInfoFacts& facts);

/// Shows the information text of a project. 0, or the look-up's code after "No access to project".
int ProjectInfo(std::string_view name);
