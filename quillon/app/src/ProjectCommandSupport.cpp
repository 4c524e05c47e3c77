// Shared pieces of the project commands.
#include "quillon/app/ProjectCommandSupport.h"

#include "TavCor_UtilityUserInfo10/UtilityUserInfo.h"
#include "quillon/app/ErrorCodeTable.h"
#include "quillon/app/MessageOutput.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/NetworkAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "TavCor_FileAccess20/ProjectRecord.h"

std::string ShownName(std::string_view paddedName) {
    return TrimProjectName(paddedName);
}

// Switches user messages to mode 1 for this object's lifetime and saves the previous mode. The
// destructor restores it even when the scope is left early.
InteractiveStoreMessages::InteractiveStoreMessages() : m_previous(Msg2usr_Switch(1)) {}

InteractiveStoreMessages::~InteractiveStoreMessages() {
    Msg2usr_Switch(m_previous);
}

// Order matters here. A private project is refused before any look-up and returns the caller's
// privateResult. A failed look-up is reported and its code returned. Only after both is owner
// permission checked.
int LookUpOwnedProject(std::string_view name, const char* verb, int privateResult, PRJ& record) {
    if (ltbispC(name)) {
        MessageOutput(kMessageWarning, "Can't %s a private project.\n", verb);
        return privateResult;
    }
    int result = get_project_info(name, record);
    if (result != 0) {
        ReportErrorCode(result);
        return result;
    }
    return check_PrjOwnerPermision(1, record);
}

int CheckHostReachable(const std::string& host) {
    std::string sharePath, root;
    // Each step returns its own failure: the look-up's code, or -6 when the path cannot be built
    // or checked. lzcheck_path must return exactly 1 for success.
    int result = get_data_path(host, sharePath);
    if (result != 0) {
        MessageOutput(kMessageWarning, "Can't find the host <%s> in the administration.\n", host.c_str());
        return result;
    }
    if (lfBuildNetPath(host, sharePath, root) != 0) {
        MessageOutput(kMessageWarning, "Can't build path for host <%s>\n", host.c_str());
        return -6;
    }
    if (lzcheck_path(root) != 1) {
        MessageOutput(kMessageWarning, "No access to host <%s>\n", host.c_str());
        return -6;
    }
    return 0;
}

std::optional<platform::File> OpenOutputFile(std::string_view path) {
    // An empty path gives no file, without touching the file system. Otherwise the file is created
    // or truncated, and others may read it while it is being written.
    if (path.empty())
        return std::nullopt;
    return platform::File::open(path, platform::Access::Write, platform::ShareMode::ShareRead,
                                platform::Disposition::CreateAlways);
}

// True only when every byte was written; a short write counts as failure.
bool WriteOutput(platform::File& file, std::string_view text) {
    return file.write(text.data(), text.size()) == static_cast<int64_t>(text.size());
}
