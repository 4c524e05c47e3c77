// The check that no two records share a project number.
#include "Report.h"

#include "TavCor_UtilityLanguage10/UtilityLanguage.h"
#include "quillon/admin/Reorganisation.h"
#include "quillon/app/MessageOutput.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/NetworkAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"

#include <algorithm>
#include <vector>

// Returns 0 when every number is unique, 1 after the inconsistency message, and 255 when the
// project list cannot be made. It does not rebuild the administration itself.
int CheckUniqueNumbers(Console* console) {
    Progress(console, "Check project administration for uniq IDs ...\n");
    int count = 0;
    std::vector<PRJ> list;
    if (ltbpliC_new(kSlotAdministration, count, list, kPrjListAll, nullptr) != 0) {
        Failure("Can't make project list.\n");
        return 255;
    }
    Progress(console, "%d projects found\n", count);
    std::vector<uint32_t> numbers;
    numbers.reserve(list.size());
    // Records with number 0 are left out, so several of them never count as duplicates.
    for (const PRJ& record : list)
        if (record.number != 0)
            numbers.push_back(record.number);
    // After sorting, equal numbers sit next to each other. For example, {7, 3, 7} becomes {3, 7,
    // 7}, and adjacent_find stops at the first 7.
    std::sort(numbers.begin(), numbers.end());
    if (std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end()) {
        Progress(console, "\tOK, no problems found.\n");
        return 0;
    }
    Progress(console, "\tproblem found!\n Administration must be rebuild!\n");
    // On a networked installation the message adds a step asking for all data servers to be
    // switched on.
    bool networked = lfnetg() != 0;
    // A non-zero language value selects the English text; zero selects the German one.
    if (ll_get_language() != 0)
        MessageOutput(kMessageError,
                      "The project administration is inconsistent. This should be urgently corrected.\n\nHow should "
                      "you proceed now?\n- Close Corvane on all workstations.%s\n- If you are ready, click OK, to "
                      "reorganize the project administration automatically.\n",
                      networked ? "\n- Switch on all Corvane data servers in your network." : "");
    else
        MessageOutput(kMessageError,
                      "Die Projektverwaltung ist inkonsistent. Dies sollte dringend behoben werden.\n\nWas sollten "
                      "Sie jetzt tun?\n- Beenden Sie Corvane an allen Arbeitspl\xE4tzen.%s\n- Wenn Sie bereit sind, "
                      "klicken Sie auf OK, um die Projektverwaltung automatisch reparieren zu lassen.\n",
                      networked ? "\n- Schalten Sie alle Corvane Datenserver in Ihrem Netzwerk ein." : "");
    return 1;
}
