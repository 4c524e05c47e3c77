// The host check-out: the private directory is filled first, then the administration is changed
// while maintenance is kept out, and "InstallRoot\CheckedOutPath" is written last. Whatever fails or
// is cancelled before that value is written is undone.
#include "quillon/checkout/HostCheckout.h"

#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "TavCor_Reg10/TavReg.h"
#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/ProductPath.h"
#include "quillon/admin/MaintenanceHold.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/checkout/FileCopy.h"
#include "quillon/checkout/OfficeStandardStep.h"
#include "quillon/checkout/src/CheckoutSupport.h"
#include "quillon/checkout/src/HostCheckoutSteps.h"
#include "quillon/checkout/src/PrivateAdministration.h"
#include "quillon/checkout/src/ProjectCheckout.h"
#include "quillon/checkout/src/UserConfiguration.h"

#include <sys/stat.h>

namespace {

// Appended to message 3/10 so the box names the setting that is already set; the two newlines put
// it on its own paragraph below the message text.
constexpr const char* kCheckedOutPathItem = "\n\n[InstallRoot\\CheckedOutPath]";

// The product user of the login; false after the warning that says which part is missing.
bool FindProductUser(std::string& user) {
    // Both buffers hold 260 characters, and `length` is reset to the buffer's size before each
    // call, so the second lookup does not inherit the length the first one reported.
    char osUser[260] = {};
    int length = sizeof osUser;
    if (!NSYST_GetUserName(osUser, &length)) {
        WarningBox(osUser, "Can not obtain OS user.");
        return false;
    }
    char productUser[260] = {};
    length = sizeof productUser;
    if (!NSYST_MapOSUserToCADUser(osUser, productUser, &length)) {
        WarningBox(osUser, "User not found in the mapping table.");
        return false;
    }
    // `user` is assigned only when both lookups succeed; on either failure it keeps whatever the
    // caller passed in.
    user = productUser;
    return true;
}

// The private directory must not be the central one: the administration server cannot take its
// own administration away.
bool IsCentralDirectory(const std::string& centralDirectory, const CheckoutPlaces& places) {
    // Paths are compared first as native strings, then by device and inode, so two spellings of
    // one directory count as the same. When either path cannot be stat'ed, only string equality
    // can make it central.
    std::string central = platform::ToNativePath(centralDirectory);
    std::string own = platform::ToNativePath(places.privateDirectory);
    struct stat centralFacts, ownFacts;
    return central == own || (stat(central.c_str(), &centralFacts) == 0 && stat(own.c_str(), &ownFacts) == 0 &&
                              centralFacts.st_dev == ownFacts.st_dev && centralFacts.st_ino == ownFacts.st_ino);
}

// Carries the state of one host check-out across its steps. refused() fills `m_places` and the two
// central paths, the dialog in run() fills `m_comment`, and the later steps read them in that
// order.
class HostCheckout {
public:
    HostCheckout(void* owner, CheckoutSteps& steps, std::span<const CheckoutEntry> selection)
        : m_owner(owner), m_steps(steps), m_selection(selection) {}

    int run();

private:
    bool refused();
    bool fillPrivateDirectory();
    bool changeAdministration();
    bool commit();

    void* m_owner;
    CheckoutSteps& m_steps;
    std::span<const CheckoutEntry> m_selection;
    CheckoutPlaces m_places;
    std::string m_centralRoot;
    std::string m_centralDirectory;
    std::string m_comment;
};

// True when the check-out must not start, always after a box. The checks run in this order:
// already checked out, this computer is the selected host, central root known, private directory
// not the central one. The last line undoes a cut-off check-out first and refuses only when that
// undo does not return 1.
bool HostCheckout::refused() {
    if (CheckedOutPathSet()) {
        ErrorBox(GetMessageText(3, 10) + kCheckedOutPathItem);
        return true;
    }
    bool placed = FindCheckoutPlaces(m_places);
    // Only the first entry's host is compared. CheckOut has already returned on an empty
    // selection, so front() has an element.
    if (!placed || !platform::EqualsNoCase(m_selection.front().host, m_places.computer)) {
        ErrorBox(GetMessageText(3, 11));
        return true;
    }
    if (!CentralNetRoot(m_centralRoot)) {
        ErrorBox(GetMessageText(3, 10) + "\n\n[InstallRoot\\NetPath]");
        return true;
    }
    // The central administration is the "Net" directory under the central root. The office
    // standard is copied from "STD" and "HLP" under that same root.
    m_centralDirectory = platform::JoinPath(m_centralRoot, "Net");
    if (IsCentralDirectory(m_centralDirectory, m_places)) {
        ErrorBox(GetMessageText(3, 11));
        return true;
    }
    // What a cut-off check-out left is put back before anything new begins.
    return FindInterruptedCheckout() && UndoHostCheckout() != 1;
}

// Reports steps 1 to 4 as they finish and returns false at the first failure. Nothing is undone
// here: run() calls UndoHostCheckout for every false.
bool HostCheckout::fillPrivateDirectory() {
    if (!SetAsidePrivateDirectory(m_places))
        return false;
    CheckoutStepDone(1);
    if (!CopyCentralAdministration(m_owner, m_centralDirectory, m_places))
        return false;
    CheckoutStepDone(2);
    char netPath[260] = {};
    // Only the low byte of the result counts as success.
    if (!(NSYST_TavRegGetSetupPath("Net", netPath) & 0xFF)) {
        WarningBox("Quillon", "Can not obtain Net path.\n");
        return false;
    }
    std::string user;
    if (!FindProductUser(user))
        return false;
    // For "sysadm", compared without case, the user configuration is not carried, and the step
    // goes straight on to step 3.
    if (!platform::EqualsNoCase(user, "sysadm") && !CarryUserConfiguration(m_owner, m_centralDirectory, m_places, user))
        return false;
    CheckoutStepDone(3);
    // Every entry of this list starts with size 0. CopyOfficeStandard skips entries whose size is
    // still 0, so only entries that get a size between here and the copy are copied.
    std::vector<OfficeStandardEntry> list = OfficeStandardCopyList();
    if (!m_steps.officeStandard.choose(m_owner, platform::JoinPath(m_centralRoot, "STD"),
                                       platform::JoinPath(m_centralRoot, "HLP"), list))
        return false;
    if (!CopyOfficeStandard(m_owner, m_centralRoot, m_places.shareRoot, list))
        return false;
    CheckoutStepDone(4);
    return true;
}

// Reports steps 5, 6, 8 and 9; MarkProjectsMovedOut reports step 7 once for each project it marks.
// The host check-out file is written before any project is marked.
bool HostCheckout::changeAdministration() {
    if (!RestrictPrivateAdministration(m_centralDirectory, m_places))
        return false;
    CheckoutStepDone(5);
    // The host check-out file lists every project before any of them is marked, so that an undo after
    // a cut-off check-out knows which projects to release.
    if (!WriteHostCheckoutFile(m_owner, m_selection, m_comment))
        return false;
    CheckoutStepDone(6);
    std::vector<uint32_t> numbers;
    if (!MarkProjectsMovedOut(m_owner, m_selection, m_comment, numbers))
        return false;
    // After the projects are marked, the central host check-out file is copied into the private
    // directory; a failed copy is reported under the private name.
    std::string hostFile = HostCheckoutFileName(m_places.computer);
    std::string privateHostFile = platform::JoinPath(m_places.privateDirectory, hostFile);
    if (!platform::CopyFile(platform::JoinPath(m_centralDirectory, hostFile), privateHostFile, false)) {
        ReportFileFailure(1, privateHostFile);
        return false;
    }
    CheckoutStepDone(8);
    // Receives the numbers of every selected project with a positive number, ignored ones
    // included.
    PreparePrivateAttributes(m_places, numbers);
    CheckoutStepDone(9);
    return true;
}

// Checks the setting again right before writing it, so a value set since refused() is not
// overwritten. Once the write succeeds nothing below can fail, so run() never undoes a committed
// check-out.
bool HostCheckout::commit() {
    if (CheckedOutPathSet()) {
        ErrorBox(GetMessageText(3, 10) + kCheckedOutPathItem);
        return false;
    }
    if (!NSYST_TavRegPutString("HKLM", "InstallRoot\\CheckedOutPath", m_places.shareRoot.c_str())) {
        ErrorBox("\"InstallRoot\\CheckedOutPath\"\n\n" + GetMessageText(3, 20));
        return false;
    }
    CheckoutStepDone(10);
    // The administration slot's handle is closed before lfinipC is called with the private
    // directory, and the cached project list is dropped after it.
    close_prj_info_handle(kSlotAdministration);
    lfinipC(kSlotAdministration, m_places.privateDirectory);
    UnCachPrjList();
    return true;
}

// Returns 1 when the check-out is committed and 0 otherwise. The returns before
// fillPrivateDirectory have changed nothing on disk, so they skip the undo.
int HostCheckout::run() {
    if (refused())
        return 0;
    // The overwrite-all answer is reset before this run's dialog and copies.
    SetOverwriteAllFlag(false);
    if (!m_steps.dialog.run(m_owner, kCheckoutHost, m_places.computer, m_comment))
        return 0;
    if (!MachineSettingsWritable()) {
        ErrorBox("\"InstallRoot\"\n\n" + GetMessageText(3, 20));
        return 0;
    }
    bool done = fillPrivateDirectory();
    if (done) {
        // The hold lives only inside this block, so maintenance is kept out during
        // changeAdministration and commit and is released before any undo. When `result()` is
        // nonzero, the administration is left alone, but the filled private directory is still
        // undone.
        MaintenanceHold hold;
        done = hold.result() == 0 && changeAdministration() && commit();
    }
    // Runs after any failure from the first step of fillPrivateDirectory onwards, whether the
    // administration was changed or not.
    if (!done)
        UndoHostCheckout();
    return done ? 1 : 0;
}

} // namespace

// An empty selection returns 0. Single-project mode checks out only the first entry; any other
// mode checks out the whole host.
int CheckOut(void* owner, CheckoutSteps& steps, CheckoutMode mode, std::span<const CheckoutEntry> selection) {
    if (selection.empty())
        return 0;
    if (mode == kCheckoutSingleProject)
        return CheckOutProject(owner, steps.dialog, selection.front());
    return HostCheckout(owner, steps, selection).run();
}
