// -reorg, -renewUUIDs and -updateattr.
#include "quillon/app/ProjectDirectoryCommands.h"

#include "quillon/app/ErrorCodeTable.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/ProjectCommandSupport.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/ProjectAttributes.h"
#include "TavCor_FileAccess20/ProjectStore.h"

#include <string>

// Holds the project's lock for the whole reorganisation; when the lock itself fails nothing else
// runs and only its error is reported. The unlock is reached whatever the later steps give, so a
// failed step does not leave the project locked.
int ProjectReorg(std::string_view name, bool renewIdentifiers) {
    int result = lock_prj_nam(kSlotAdministration, name, kPrjLock);
    if (result == 0) {
        std::string directory;
        {
            InteractiveStoreMessages messages;
            // The lookup runs while InteractiveStoreMessages is alive, and it ends at the closing
            // brace before the directory slot is opened.
            result = ltpdirC(kSlotAdministration, name, directory);
        }
        if (result == 0) {
            lfslash_cat(directory);
            if (lfinipC(kSlotProjectDir, directory) != 0)
                result = -1;
        }
        if (result == 0)
            result = kpvtad2(kSlotProjectDir);
        // The identifiers are renewed only after kpvtad2 succeeded on the same project directory
        // slot.
        if (result == 0 && renewIdentifiers)
            result = ztbReplaceUUIDs(kSlotProjectDir);
        lock_prj_nam(kSlotAdministration, name, kPrjUnlock);
    }
    // One report at the end covers the lock, the directory lookup and each later step.
    if (result != 0)
        ReportErrorCode(result);
    return result;
}

// Returns get_project_info's own code when the record is not found, -1 when the disk cache import
// fails, and 0 otherwise; the cache is looked up by the record's project number.
int ProjectUpdateAttributes(std::string_view name) {
    PRJ record;
    int result = get_project_info(name, record);
    if (result != 0) {
        MessageOutput(kMessageWarning, "No access to project <%s>\n", ShownName(name).c_str());
        return result;
    }
    TC_ProjectAttributes attributes(kSlotAdministration);
    if (TC_ProjectAttributesCache::instance().importFromDiskCache(record.number, attributes) < 0) {
        MessageOutput(kMessageWarning, "The attributes of project <%s> could not be imported.\n",
                      ShownName(name).c_str());
        return -1;
    }
    return 0;
}
