// The network administration directory and this computer's share path.
#include "quillon/app/InstallationPaths.h"

#include "TavCor_Reg10/TavReg.h"
#include "platform/FileSystem.h"
#include "platform/Identity.h"
#include "platform/LastError.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/SystemErrorText.h"
#include "TavCor_FileAccess20/AdminLines.h"

#include <vector>

std::optional<std::string> ReadWholeTextFile(const std::string& path) {
    auto file = platform::File::open(path, platform::Access::Read, platform::ShareMode::ShareAll,
                                     platform::Disposition::OpenExisting);
    if (!file)
        return std::nullopt;
    std::string text;
    std::vector<char> block(64 * 1024);
    for (;;) {
        int64_t count = file->read(block.data(), block.size());
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            return text;
        text.append(block.data(), static_cast<size_t>(count));
    }
}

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

bool GetShareOfThisComputer(std::string& sharePath) {
    std::string directory;
    if (!GetAdministrationDirectory(directory))
        return false;
    std::string dataCfg = directory + "\\data.cfg";
    auto text = ReadWholeTextFile(dataCfg);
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
