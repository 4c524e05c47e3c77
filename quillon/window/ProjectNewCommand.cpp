// New project: the first free candidate name, created on the host, then renamed in place.
#include "quillon/app/ProjectCreateCommands.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "quillon/window/CQuillonDlg.h"
#include "quillon/window/CQuillonTabCtrl.h"
#include "quillon/window/CQuillonTreeCtrl.h"
#include "quillon/window/NewProjectName.h"
#include "quillon/window/WindowText.h"

#include "platform/UserInterface.h"

void CQuillonDlg::newProjectCommand(const std::string& host) {
    // The check timer stays stopped until the end, so no periodic check runs between choosing the
    // free name and creating it; the early return restarts it too.
    stopCheckTimer();
    std::optional<std::string> name = FreeNewProjectName();
    if (!name) {
        platform::userInterface().beep(platform::Icon::Warning);
        startCheckTimer();
        return;
    }
    int setting = lbp_getPrjNameCtrlSetting();
    // Settings 2 and 3 of the name control turn on ProjectCreate's last argument; only a result of
    // 0 opens the new item for renaming.
    int result = ProjectCreate(PadProjectName(*name), host, setting == 2 || setting == 3);
    periodicCheck(result == 0);
    if (result == 0)
        m_tab->hostsTree()->editNewProject(host, FromCp1252(*name));
    startCheckTimer();
}
