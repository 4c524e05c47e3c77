// -erase and -erase_y.
#include "quillon/app/ProjectEraseCommand.h"

#include "TavCor_UtilityGeneral10/UtilityGeneral.h"
#include "platform/UserInterface.h"
#include "quillon/app/ConfirmationFlag.h"
#include "quillon/app/ErrorCodeTable.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/ProjectCommandSupport.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/NetworkAccess.h"
#include "TavCor_FileAccess20/ProjectAttributes.h"
#include "TavCor_FileAccess20/ProjectStore.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Sizes the buffer as both texts plus 64 bytes for the question's own words; snprintf cuts a
// longer result short instead of writing past the buffer.
platform::Answer AskToErase(const std::string& name, const std::string& directory) {
    platform::MessageBoxRequest box;
    std::vector<char> text(name.size() + directory.size() + 64);
    std::snprintf(text.data(), text.size(), kEraseQuestion, name.c_str(), directory.c_str());
    box.text = text.data();
    box.caption = kQuillonCaption;
    box.buttons = platform::Buttons::YesNo;
    box.icon = platform::Icon::Question;
    // The box is task-modal and brought to the foreground, so the question is not hidden behind
    // other windows.
    box.modality = platform::Modality::Task;
    box.foreground = true;
    return platform::userInterface().messageBox(box);
}

} // namespace

// Returns the lookup's, store's or host check's code, -6 when the directory cannot be reached, 0
// after No, and 1 after the box is closed. Only the attribute records of the project's number are
// deleted here.
int ProjectErase(std::string_view name) {
    PRJ record;
    int result = LookUpOwnedProject(name, "erase", -1, record);
    if (result != 0)
        return result;
    std::string directory;
    {
        InteractiveStoreMessages messages;
        result = ltpdirC(kSlotAdministration, name, directory);
    }
    if (result != 0) {
        ReportErrorCode(result);
        return result;
    }
    // Erasing what cannot be reached would drop the record and leave the directory orphaned.
    if (lfnetg() && (result = CheckHostReachable(record.host)) != 0)
        return result;
    // Only a check result of exactly 1 counts as reachable; every other value ends the erase as no
    // access.
    if (lzcheck_path(directory) != 1) {
        MessageOutput(kMessageWarning, "No access to project <%s>\n on host <%s>\n", ShownName(name).c_str(),
                      record.host.c_str());
        return -6;
    }
    // With confirmation off, the erase goes ahead without asking.
    if (ConfirmationOn()) {
        switch (AskToErase(ShownName(name), directory)) {
        case platform::Answer::Yes:
            break;
        case platform::Answer::No:
            lfperrC("skiped\n");
            return 0;
        case platform::Answer::Closed:
            lfperrC("aborted\n");
            return 1;
        // Any other answer ends the whole process with status 1 after lzende, so no further
        // projects are handled.
        default:
            lzende();
            std::exit(1);
        }
    }
    uint32_t number = 0;
    // The project number is fetched from the store by name, and the attributes are deleted under
    // that number.
    result = ltbprmC(kSlotAdministration, name, number);
    if (result != 0) {
        ReportErrorCode(result);
        return result;
    }
    TC_ProjectAttributes attributes(kSlotAdministration);
    attributes.deleteAttributesByProject(number);
    return 0;
}
