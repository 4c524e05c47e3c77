// Candidate names of a new project.
#include "quillon/window/NewProjectName.h"

#include "quillon/app/MessageKeyTable.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"

// For example, index 3 gives message 2/6 filled with "3".
std::string NewProjectCandidate(int index) {
    return index == 0 ? GetMessageText(2, 5) : GetMessageText(2, 6, std::to_string(index));
}

std::optional<std::string> FreeNewProjectName() {
    // A handle of zero or below is a failed open, and then no name is offered.
    int handle = open_prj_info(kSlotAdministration, kPrjOpenReadWrite);
    if (handle <= 0)
        return std::nullopt;
    std::optional<std::string> free;
    for (int index = 0; index < kNewProjectCandidates && !free; ++index) {
        std::string candidate = NewProjectCandidate(index);
        // The candidate is looked up padded. A negative position means the administration does not
        // know it, and the loop ends at the first such name.
        if (get_prj_position(handle, PadProjectName(candidate)) < 0)
            free = candidate;
    }
    // The handle is closed whether or not a free name was found.
    close_prj_info(handle);
    return free;
}
