// Creation, restore and update of project.dat, and the renaming of all project directories.
#include "AdministrationReplace.h"
#include "HostOrder.h"
#include "quillon/admin/MaintenanceHold.h"
#include "Report.h"

#include "TavCor_UtilityLanguage10/UtilityLanguage.h"
#include "TavCor_UtilityUserInfo10/UtilityUserInfo.h"
#include "platform/Encoding.h"
#include "quillon/admin/AdministrationFile.h"
#include "quillon/admin/Reorganisation.h"
#include "quillon/app/Console.h"
#include "quillon/app/MessageOutput.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"

namespace {

// GUI notice numbers for sendGuiMessageInProcess: the first is sent when project.dat has just been
// created or replaced, the second when an existing file is filled again.
constexpr int kNoticeNewAdministration = 2500407;
constexpr int kNoticeExistingAdministration = 2500408;

// Host search, network identity and attribute compression, each only after the previous succeeded.
int FillFromHosts(Console& console) {
    int result = HostSearch(&console);
    if (result == 0)
        result = WriteNetworkIdentity(&console);
    if (result == 0)
        result = CompressAttributes(&console);
    return result;
}

// The English text is chosen when ll_get_language returns nonzero, the German one otherwise.
void ShowNotRebuilt() {
    if (ll_get_language() != 0)
        MessageOutput(kMessageError, "The project administration could not be reorganized!\n\nYou can start this "
                                     "procedure again:\nTarvelmoor Services - Service - Hotline Tools - reorg\n");
    else
        MessageOutput(kMessageError, "Die Projektverwaltung wurde nicht repariert!\n\nSie k\xF6nnen die Prozedur noch "
                                     "einmal starten:\nDuvadov - Service - Hotlinetools - reorg\n");
}

} // namespace

// Creates an empty project.dat only when lftypeC reports it missing, then fills it from the hosts
// under the maintenance hold. Returns -1 when creation fails, the hold's error when the lock
// fails, else the result of FillFromHosts.
int CreateAdministration() {
    bool created = false;
    if (lftypeC(kSlotAdministration, "project.dat") < 0) {
        int handle = open_prj_info(kSlotAdministration, kPrjOpenCreate);
        if (handle < 0) {
            Failure("Can't create file %s.\n", "project.dat");
            return -1;
        }
        // The new file is closed at once; the fill reaches it again through the store.
        close_prj_info(handle);
        created = true;
    }
    // When the lock fails the function returns without filling, so a file created just above stays
    // empty.
    MaintenanceHold hold;
    if (hold.result() != 0)
        return hold.result();
    UnCachPrjList();
    Console console("prjAdmrestore");
    int notice = sendGuiMessageInProcess(created ? kNoticeNewAdministration : kNoticeExistingAdministration, 0);
    Progress(&console,
             created ? "\t new project administration created.\n" : "\t project administration already exists.\n");
    int result = FillFromHosts(console);
    // The notice is cancelled only after the whole fill, whatever its result.
    cancelGuiMessageInProcess(notice);
    return result;
}

// Returns -2 when project.dat is missing and -1 when it cannot be opened or CheckUniqueNumbers
// returns anything but 0 or 1. With result 1 the file is swapped for an empty one (the old kept as
// project.dat.sav) and refilled; with 0 an update ends here, a restore checks entries first.
int RestoreOrUpdate(bool update) {
    if (lftypeC(kSlotAdministration, "project.dat") < 0)
        return -2;
    UnCachPrjList();
    Console console("prjAdmUpdate");
    // The handle only proves the file opens; each branch closes it before doing anything else.
    int handle = open_prj_info(kSlotAdministration, kPrjOpenReadWrite);
    if (handle < 0) {
        Failure("Can't open file %s\n", "project.dat");
        return -1;
    }
    int unique = CheckUniqueNumbers(&console);
    int notice = 0;
    if (unique == 1) {
        // Closed before install renames the new file over project.dat.
        close_prj_info(handle);
        UnCachPrjList();
        AdministrationReplacement replacement;
        if (replacement.handle() < 0) {
            MessageOutput(kMessageError, "New project administration can not be created.\n");
            return -2;
        }
        int renamed = replacement.install("project.dat.sav");
        if (renamed != 0) {
            ShowNotRebuilt();
            return renamed;
        }
        notice = sendGuiMessageInProcess(kNoticeNewAdministration, 0);
    } else {
        close_prj_info(handle);
        if (unique != 0)
            return -1;
        // An update whose numbers are unique needs no refill and returns 0.
        if (update)
            return 0;
        notice = sendGuiMessageInProcess(kNoticeExistingAdministration, 0);
        int checked = CheckValidEntries(&console);
        if (checked != 0) {
            // This early return skips the common cancel at the end, so the notice is cancelled
            // here.
            cancelGuiMessageInProcess(notice);
            return checked;
        }
    }
    int result = FillFromHosts(console);
    cancelGuiMessageInProcess(notice);
    return result;
}

// Switches each record's directory naming so that its kFlagByName matches byName. Returns -1 only
// when the list cannot be made, otherwise 0 even if hosts were unreachable.
int SetAllDirectories(bool byName) {
    int count = 0;
    std::vector<PRJ> list;
    if (ltbpliC_new(kSlotAdministration, count, list, lzbnum() != 0 ? kPrjListNumbered : kPrjListAll, nullptr) != 0) {
        Failure("Can't make project list.\n");
        return -1;
    }
    Console console("prjAdmSetAllDirTo");
    // Sorting groups equal hosts, so reachability is probed once per run; e.g. hosts "A", "a", "B"
    // give two build_prj_dir calls.
    SortByHost(list);
    const std::string* currentHost = nullptr;
    bool hostReachable = false;
    for (PRJ& record : list) {
        if (record.number == 0 || (record.status() & (kFlagLocked | kFlagMovedOut)))
            continue;
        // currentHost points into list, which the loop never resizes, so the pointer stays valid.
        if (!currentHost || !platform::EqualsNoCase(*currentHost, record.host)) {
            currentHost = &record.host;
            std::string directory;
            // The built directory is discarded; only whether build_prj_dir succeeded decides for
            // every record of this host.
            hostReachable = build_prj_dir(record, directory) == 0;
        }
        if (!hostReachable)
            continue;
        Progress(&console, "\t<%s>\n", record.name.c_str());
        bool namedByName = record.status() & kFlagByName;
        // Records already named the requested way are only listed in the progress.
        if (namedByName != byName)
            ltbprj_switchLongName(kSlotAdministration, record, byName);
    }
    Progress(&console, "... finished\n");
    return 0;
}
