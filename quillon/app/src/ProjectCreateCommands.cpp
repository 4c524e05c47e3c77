// -create, and the copy of the hosts and projects tree.
#include "quillon/app/ProjectCreateCommands.h"

#include "platform/UserInterface.h"
#include "quillon/app/ErrorCodeTable.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/ProjectCommandSupport.h"
#include "quillon/app/SystemErrorText.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/NetworkAccess.h"
#include "TavCor_FileAccess20/ProjectAttributes.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "TavCor_FileAccess20/Users.h"

#include <string>
#include <vector>

namespace {

// The result codes this file treats specially. -8 and -7 have a text or notice in ErrorCodeText;
// -1 has neither.
constexpr int kInvalidProjectName = -8;
constexpr int kSystemFailure = -1;
constexpr int kInUse = -7;

// One zeroed 32-bit word per user container in a networked installation, none otherwise.
std::vector<uint32_t> NoExtraMembers() {
    if (lfnetg() == 0)
        return {};
    return std::vector<uint32_t>(static_cast<size_t>(lzuGetCountOfUserContainers()), 0);
}

} // namespace

// The choice counts only when mayChoose is set: "-nr" forces false and "-name" forces true.
// Otherwise name-control settings 2 and 3 mean true. Example: setting 1 with "-name" but mayChoose
// false gives false.
bool CreateByName(int nameCtrlSetting, std::string_view choice, bool mayChoose) {
    if (mayChoose && choice == "-nr")
        return false;
    if (mayChoose && choice == "-name")
        return true;
    return nameCtrlSetting == 2 || nameCtrlSetting == 3;
}

int ProjectCreate(std::string_view name, std::string_view host, bool byName) {
    if (ltbispC(name))
        platform::userInterface().beep(platform::Icon::Warning);
    uint32_t number = 0;
    std::string directory;
    // The new number and directory are not used further; only the result reaches the caller.
    int result = ltbpcrC(kSlotAdministration, name, host, NoExtraMembers(), byName, number, directory);
    if (result != 0)
        platform::userInterface().beep(platform::Icon::Warning);
    // A name that would leave the project root, or an administration in use, is said plainly, not
    // only beeped at, and so is a failure of the system (a full disk, a damaged administration).
    if (result == kInvalidProjectName || result == kInUse)
        ReportErrorCode(result);
    else if (result == kSystemFailure)
        MessageOutput(kMessageWarning, "The project <%s> could not be created.\n\n%s\n", TrimProjectName(name).c_str(),
                      GetSystemErrorText().c_str());
    return result;
}

// The checks run in order. The source must exist, it must have no database key (else result -17),
// and the new name must be free (else result -1). Only then is the copy made.
int ProjectCopy(std::string_view newName, uint32_t sourceNumber, std::string_view host, uint32_t& newNumber) {
    PRJ source;
    int result = get_PrjInfo_by_number(sourceNumber, source);
    if (result != 0) {
        platform::userInterface().beep(platform::Icon::Warning);
        MessageOutput(kMessageWarning, "Unknown project number <%d>\n", static_cast<int>(sourceNumber));
        return result;
    }
    std::string shownNew = ShownName(newName);
    if (source.dbKey != 0) {
        MessageOutput(kMessageWarning, "Project <%s> already exists!\n", shownNew.c_str());
        return -17;
    }
    PRJ existing;
    if (get_project_info(newName, existing) == 0) {
        platform::userInterface().beep(platform::Icon::Error);
        std::string exists = GetMessageText(3, 6, shownNew);
        std::string where = GetMessageText(1, 16);
        MessageOutput(kMessageError, "%s\n\n%s %s", exists.c_str(), where.c_str(), source.host.c_str());
        return -1;
    }
    // A non-networked installation always copies to "localhost". Otherwise the copy goes to the
    // given host, or to the source's host when none is given.
    std::string target = lfnetg() == 0 ? std::string("localhost") : !host.empty() ? std::string(host) : source.host;
    uint32_t number = 0;
    std::string directory;
    result = ltbpcpC(source, target, newName, NoExtraMembers(), number, directory);
    if (result != 0) {
        MessageOutput(kMessageWarning, "Copy failed with <%s>!\n", shownNew.c_str());
        return result;
    }
    // Project attributes are copied only when the copy got a number different from the source's.
    if (number != sourceNumber) {
        TC_ProjectAttributes attributes(kSlotAdministration);
        attributes.copyProjectAttributes(sourceNumber, number);
    }
    // newNumber is written only on success; on failure it keeps the caller's value.
    newNumber = number;
    return 0;
}
