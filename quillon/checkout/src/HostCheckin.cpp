// The host check-in and the undo of a host check-out. The check-in releases the projects and scans
// this computer against the central administration while "InstallRoot\CheckedOutPath" still holds;
// deleting that value commits it, and what is left afterwards (the check-out files, the private
// directory) an undo finishes as well as the check-in itself.
#include "quillon/checkout/HostCheckout.h"

#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/ProjectRecord.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "TavCor_FileAccess20/TextFiles.h"
#include "TavCor_Reg10/TavReg.h"
#include "platform/FileSystem.h"
#include "platform/ProductPath.h"
#include "quillon/admin/MaintenanceHold.h"
#include "quillon/admin/Reorganisation.h"
#include "quillon/app/InstallationPaths.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/ProjectDirectoryCommands.h"
#include "quillon/app/SystemErrorText.h"
#include "quillon/checkout/ProjectLock.h"
#include "quillon/checkout/src/CheckoutPlaces.h"
#include "quillon/checkout/src/CheckoutSupport.h"
#include "quillon/checkout/src/HostCheckoutSteps.h"
#include "quillon/checkout/src/OfflineNames.h"
#include "quillon/checkout/src/PrivateAdministration.h"
#include "quillon/checkout/src/ProjectCheckout.h"

#include <map>

namespace {

// Points slot 23 at a directory, closing the store's handles on the old one.
void UseAdministration(const std::string& directory) {
    // Checks in a whole host by clearing the check-out state of each selected project. It
    // reorganises the host and carries its offline-named projects across while the slot points at
    // the central Net administration. CheckInHost reads the offline records from the private
    // administration first, then switches the slot to the central one. The steps that change
    // shared state run under a MaintenanceHold, in this order: release, reorganise, carry the
    // names, delete CheckedOutPath, delete the host file. Steps 11 to 15 are reported to the test
    // observer as each finishes. After the hold, the private directory is put back and the
    // attributes of the checked-in projects are refreshed.
    close_prj_info_handle(kSlotAdministration);
    lfinipC(kSlotAdministration, directory);
    UnCachPrjList();
}

void ReleaseProjects(std::span<const CheckoutEntry> selection, const std::string& centralDirectory) {
    for (const CheckoutEntry& entry : selection) {
        // A project that cannot be unlocked gets an error box, but its check-out file is still
        // deleted and the loop goes on. A missing check-out file is not reported.
        if (SetProjectStatusBit(entry.projectName, kClearMovedOut) != 1)
            ErrorBox("Unable to unlock project \"" + TrimProjectName(entry.projectName) + "\"!");
        std::string file = platform::JoinPath(centralDirectory, ProjectCheckoutFileName(entry.projectPath));
        DeleteCheckoutFile(file, false);
    }
}

int CheckInHost(std::span<const CheckoutEntry> selection) {
    if (!CheckedOutPathSet()) {
        ErrorBox(GetMessageText(3, 10) + "\n\n[InstallRoot\\CheckedOutPath]");
        return 0;
    }
    std::string centralRoot;
    if (!CentralNetRoot(centralRoot)) {
        ErrorBox(GetMessageText(3, 10) + "\n\n[InstallRoot\\NetPath]");
        return 0;
    }
    CheckoutPlaces places;
    if (!FindCheckoutPlaces(places)) {
        ErrorBox(GetMessageText(3, 11));
        return 0;
    }
    std::string centralDirectory = platform::JoinPath(centralRoot, "Net");
    std::string projectDat = platform::JoinPath(centralDirectory, "project.dat");
    // Without project.dat in the central Net directory, nothing is changed. A beep and messages
    // 3/5 and 1/7 are shown with the system's error text.
    if (!platform::FileExists(projectDat)) {
        platform::userInterface().beep(platform::Icon::Error);
        std::string reason = GetSystemErrorText();
        MessageOutput(kMessageError, "%s\n%s\n\n%s", GetMessageText(3, 5, projectDat).c_str(),
                      GetMessageText(1, 7).c_str(), reason.c_str());
        return 0;
    }
    UseAdministration(places.privateDirectory);
    // The records must be read while the slot points at the private administration. Everything
    // after that works on the central one.
    const std::vector<PRJ> offline = NumberNamedRecords(places.computer);
    UseAdministration(centralDirectory);
    std::map<std::string, std::string> renamed;
    {
        MaintenanceHold hold;
        // If the hold cannot be taken, the slot goes back to the private administration and 0 is
        // returned, with nothing changed.
        if (hold.result() != 0) {
            UseAdministration(places.privateDirectory);
            return 0;
        }
        ReleaseProjects(selection, centralDirectory);
        CheckoutStepDone(11);
        HostReorganisation(places.computer);
        renamed = CarryOfflineNames(offline, places.computer);
        CheckoutStepDone(12);
        // If the value cannot be deleted, the check-out stays in force even though the projects
        // are already released. The slot goes back to the private directory.
        if (!NSYST_TavRegDelValue("HKLM", "InstallRoot\\CheckedOutPath")) {
            ErrorBox("\"InstallRoot\\CheckedOutPath\"\n\n" + GetMessageText(3, 20));
            UseAdministration(places.privateDirectory);
            return 0;
        }
        CheckoutStepDone(13);
        DeleteCheckoutFile(platform::JoinPath(centralDirectory, HostCheckoutFileName(places.computer)), true);
        CheckoutStepDone(14);
    }
    PutBackPrivateDirectory(places);
    CheckoutStepDone(15);
    for (const CheckoutEntry& entry : selection) {
        // A project that was renamed on the way across is looked up under its new name. Projects
        // whose status is below 0 get no attribute update.
        auto offlineName = renamed.find(TrimProjectName(entry.projectName));
        const std::string name = offlineName == renamed.end() ? entry.projectName : offlineName->second;
        if (get_project_status(name) >= 0)
            ProjectUpdateAttributes(name);
    }
    return 1;
}

} // namespace

int CheckIn(void*, CheckoutMode mode, std::span<const CheckoutEntry> selection) {
    // An empty selection does nothing and returns 0.
    if (selection.empty())
        return 0;
    if (mode == kCheckoutSingleProject)
        return CheckInProject(selection.front());
    return CheckInHost(selection);
}

bool FindInterruptedCheckout() {
    // A check-out that is complete is not interrupted. Otherwise the check-out is interrupted when
    // the kept directory exists, or when the host's check-out file is in the administration
    // directory.
    if (CheckedOutPathSet())
        return false;
    CheckoutPlaces places;
    std::string directory;
    if (FindCheckoutPlaces(places) && platform::DirectoryExists(places.keptDirectory))
        return true;
    return GetAdministrationDirectory(directory) &&
           platform::FileExists(platform::JoinPath(directory, HostCheckoutFileName(places.computer)));
}

int UndoHostCheckout() {
    if (CheckedOutPathSet())
        return 1; // checked out completely: the way back is the check-in
    CheckoutPlaces places;
    bool placed = FindCheckoutPlaces(places);
    std::string centralDirectory;
    if (!GetAdministrationDirectory(centralDirectory))
        return 0;
    UseAdministration(centralDirectory);
    std::string hostFile = platform::JoinPath(centralDirectory, HostCheckoutFileName(places.computer));
    bool done = true;
    // Without a host check-out file there is nothing to release, and done stays true. A hold that
    // cannot be taken returns 0 before anything is released.
    if (auto text = store::ReadTextFile(hostFile)) {
        MaintenanceHold hold;
        if (hold.result() != 0)
            return 0;
        ReleaseCheckedOutProjects(ParseHostCheckoutProjects(*text, places.computer), centralDirectory);
        done = DeleteCheckoutFile(hostFile, false);
    }
    if (placed)
        done = PutBackPrivateDirectory(places) && done;
    return done ? 1 : 0;
}
