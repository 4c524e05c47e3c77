// The uninstall exports: the administrator warning and the restore of an application's backups.
#include "veskadel/src/Uninstall.h"

#include "veskadel/src/Administrator.h"
#include "veskadel/src/ErrorChannel.h"
#include "veskadel/src/ExportGuard.h"
#include "veskadel/src/UninstallCommandLine.h"
#include "veskadel/veskadel.h"

#include "platform/UserInterface.h"

namespace veskadel {

int ConfirmAdministratorRights(bool isAdministrator) {
    if (isAdministrator)
        return 0;
    platform::MessageBoxRequest box;
    box.text = "The deinstallation requires administrator privileges.\nSetup will now cancel.";
    box.caption = "Deinstallation error";
    box.buttons = platform::Buttons::OkCancel;
    return platform::userInterface().messageBox(box) == platform::Answer::Ok ? 0 : -1;
}

int RestoreForUninstall(std::string_view commandLine, bool isAdministrator, void* dialogWindow) {
    if (ConfirmAdministratorRights(isAdministrator) != 0)
        return -1;
    // A name longer than any backup's application name cannot match one: nothing to restore.
    const auto name = ApplicationNameFromCommandLine(commandLine);
    if (!name) {
        ReportError("UninstUnInitialize:Application name too long.");
        return 0;
    }
    // The dialog's OK button stays disabled while the files are put back.
    constexpr int kOkButton = 1;
    platform::userInterface().enableControl(dialogWindow, kOkButton, false);
    Backup_Recover(name->c_str());
    platform::userInterface().enableControl(dialogWindow, kOkButton, true);
    return 0;
}

} // namespace veskadel

extern "C" {

int UninstInitialize(void) {
    return veskadel::Guarded(0, [] { return veskadel::ConfirmAdministratorRights(veskadel::IsAdministrator()); });
}

int UninstUnInitialize(void* dialogWindow) {
    return veskadel::Guarded(0, [dialogWindow] {
        return veskadel::RestoreForUninstall(veskadel::ProcessCommandLine(), veskadel::IsAdministrator(),
                                             dialogWindow);
    });
}

} // extern "C"
