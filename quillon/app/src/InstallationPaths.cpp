// The network administration directory and this computer's share path.
#include "quillon/app/InstallationPaths.h"

#include "TavCor_FileAccess20/AdminLines.h"
#include "TavCor_FileAccess20/TextFiles.h"
#include "TavCor_Reg10/TavReg.h"
#include "platform/Identity.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/SystemErrorText.h"

// Only the low byte of the setup-path call's result is tested for success, and an empty path
// counts as failure too. A separator is added only when missing, so "C:\Q" and "C:\Q\" both give
// "C:\Q\Net".
bool GetAdministrationDirectory(std::string& path) {
    char root[260] = {};
    if (!(NSYST_TavRegGetSetupPath("Net", root) & 0xFF) || root[0] == '\0')
        return false;
    path = root;
    if (path.back() != '\\')
        path += '\\';
    path += "Net";
    return true;
}

// The directory has no trailing separator, hence the one in "\\data.cfg". An unreadable file is
// reported with message 3/1 and the system error text, while a missing entry for this computer
// fails quietly. sharePath is written only on success.
bool GetShareOfThisComputer(std::string& sharePath) {
    std::string directory;
    if (!GetAdministrationDirectory(directory))
        return false;
    std::string dataCfg = directory + "\\data.cfg";
    auto text = store::ReadTextFile(dataCfg);
    if (!text) {
        std::string reason = GetSystemErrorText();
        MessageOutput(kMessageError, "%s\n\n%s", GetMessageText(3, 1, dataCfg).c_str(), reason.c_str());
        return false;
    }
    auto found = FindHostSharePath(*text, platform::ComputerName());
    if (!found)
        return false;
    sharePath = *found;
    return true;
}
