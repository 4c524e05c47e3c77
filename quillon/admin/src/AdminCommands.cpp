// The administration commands of the command line.
#include "quillon/admin/AdminCommands.h"

#include "quillon/admin/MaintenanceHold.h"

#include "TavCor_UtilityLanguage10/UtilityLanguage.h"
#include "platform/Encoding.h"
#include "quillon/admin/AdministrationFile.h"
#include "quillon/admin/Conversion.h"
#include "quillon/admin/Reorganisation.h"
#include "quillon/app/ConfirmationFlag.h"
#include "quillon/app/MessageOutput.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/NetworkAccess.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr int kTextAdministrationDone = 2500495;
}

int AdminRestoreCommand(bool update) {
    // A negative result for project.dat is taken to mean the administration does not exist yet.
    bool created = lftypeC(kSlotAdministration, "project.dat", 0) < 0;
    int result = 0;
    if (created) {
        // Creation runs without a MaintenanceHold here.
        result = CreateAdministration();
    } else {
        MaintenanceHold hold;
        result = hold.result();
        // Each step runs only when the one before returned 0, and the hold is kept until this
        // block ends.
        if (result == 0)
            result = CheckVersion();
        if (result == 0)
            result = RestoreOrUpdate(update);
    }
    if (result == 0 && ConfirmationOn() && (created || !update)) {
        std::string text = ll_getTextZeile(kTextAdministrationDone, created ? 1 : 2, 256, "");
        MessageOutput(kMessageInformation, "%s", text.c_str());
    }
    return result;
}

int AdminUpdateHostCommand(std::string_view host) {
    MaintenanceHold hold;
    if (hold.result() != 0)
        return hold.result();
    int result = CheckVersion();
    if (result != 0)
        return result;
    // In a networked installation, "localhost" is looked up as this computer's name in the host
    // list, ignoring case. The registered spelling is then reorganised. A failing list or an
    // unregistered computer returns 0 with nothing done.
    if (lfnetg() != 0 && host == "localhost") {
        std::vector<std::string> hosts;
        std::string self = lzrnamC();
        if (get_host_list(hosts) != 0)
            return 0;
        for (const std::string& registered : hosts)
            if (platform::EqualsNoCase(registered, self))
                return HostReorganisation(registered);
        return 0;
    }
    return HostReorganisation(host);
}

int AdminUserCountCommand(std::string_view count) {
    // Text that atoi cannot read becomes 0.
    return ChangeUserCount(std::atoi(std::string(count).c_str()));
}

int AdminSetAllDirectoriesCommand(std::string_view naming) {
    MaintenanceHold hold;
    if (hold.result() != 0)
        return hold.result();
    // Any naming other than "name" means naming by number.
    return SetAllDirectories(naming == "name");
}

int AdminCheckinCommand(std::string_view path) {
    MaintenanceHold hold;
    if (hold.result() != 0)
        return hold.result();
    // The hold stays in place until the registration returns.
    return RegisterPath(path);
}
