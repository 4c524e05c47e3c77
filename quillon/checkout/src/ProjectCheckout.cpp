// The single-project check-out and check-in.
#include "quillon/checkout/src/ProjectCheckout.h"

#include "TavCor_FileAccess20/ProjectRecord.h"
#include "platform/FileSystem.h"
#include "platform/ProductPath.h"
#include "quillon/app/InstallationPaths.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/checkout/ProjectLock.h"
#include "quillon/checkout/src/CheckoutSupport.h"

// Returns 1 on success. The lock is set first and the check-out file written afterwards; a failed
// lock beeps, shows message 3/12 and leaves nothing written.
int CheckOutProject(void* owner, CheckoutDialogStep& dialog, const CheckoutEntry& project) {
    std::string comment;
    if (!dialog.run(owner, kCheckoutSingleProject, TrimProjectName(project.projectName), comment))
        return 0;
    if (SetProjectStatusBit(project.projectName, kSetLocked) != 1) {
        platform::userInterface().beep(platform::Icon::Error);
        ErrorBox(GetMessageText(3, 12));
        return 0;
    }
    if (WriteProjectCheckoutFile(owner, project.projectName, project.projectPath, comment))
        return 1;
    // Without its check-out file nobody could tell who holds the project: it stays free.
    SetProjectStatusBit(project.projectName, kClearLocked);
    return 0;
}

int CheckInProject(const CheckoutEntry& project) {
    // Unlocks first; a failed unlock returns 0 before the file is touched.
    if (SetProjectStatusBit(project.projectName, kClearLocked) != 1) {
        ErrorBox("Unable to unlock project \"" + TrimProjectName(project.projectName) + "\"!");
        return 0;
    }
    std::string directory;
    GetAdministrationDirectory(directory);
    std::string file = platform::JoinPath(directory, ProjectCheckoutFileName(project.projectPath));
    bool present = platform::FileExists(file);
    // Returns 1 only when the file existed and its delete succeeded. A missing file gives 0 even
    // though the project is now unlocked.
    return DeleteCheckoutFile(file, true) && present ? 1 : 0;
}
