// Keeping the administration for a maintenance command, and the clean-up of abandoned work files.
#include "MaintenanceHold.h"

#include "TavCor_UtilityGeneral10/UtilityGeneral.h"
#include "platform/FileSystem.h"
#include "platform/Processes.h"
#include "platform/ProductPath.h"
#include "quillon/app/ErrorCodeTable.h"
#include "quillon/extern/FileAccess.h"
#include "quillon/extern/ProjectStore.h"

#include <charconv>
#include <string>
#include <string_view>

namespace {

// Commands run inside one another (a restore that creates the administration): the outermost
// hold gives the administration back.
int g_depth = 0;

struct WorkFilePattern {
    const char* wildcard;
    std::string_view prefix; ///< what stands before the process id
};

constexpr WorkFilePattern kWorkFiles[] = {
    {"project.dat.new.*", "project.dat.new."},
    {"usercnt.cfg.tmp*", "usercnt.cfg.tmp"},
    {"project.dat.tmp*", "project.dat.tmp"},
};

// The process id that ends a work file's name; 0 when the name does not end in one.
int ProcessIdOf(std::string_view name, std::string_view prefix) {
    std::string_view digits = name.substr(prefix.size());
    int pid = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    return error == std::errc() && end == digits.data() + digits.size() ? pid : 0;
}

} // namespace

MaintenanceHold::MaintenanceHold(bool reportFailure) {
    if (g_depth++ > 0)
        return;
    m_result = lock_prj_admin(kSlotAdministration, kPrjLock);
    if (m_result != 0) {
        if (reportFailure)
            ReportErrorCode(m_result);
        return;
    }
    RemoveAbandonedWorkFiles();
}

MaintenanceHold::~MaintenanceHold() {
    if (--g_depth == 0 && m_result == 0)
        lock_prj_admin(kSlotAdministration, kPrjUnlock);
}

int RemoveAbandonedWorkFiles() {
    std::string directory = lfinigC(kSlotAdministration);
    if (directory.empty())
        return 0;
    int removed = 0;
    for (const WorkFilePattern& pattern : kWorkFiles) {
        platform::FileInfo entry;
        auto search = platform::FileSearch::first(directory + pattern.wildcard, entry);
        if (!search)
            continue;
        do {
            int pid = ProcessIdOf(entry.name, pattern.prefix);
            if (pid == 0 || platform::ProcessExists(pid))
                continue;
            std::string path = directory + entry.name;
            bool gone = entry.isDirectory() ? ldirrmc(path) == 0 : platform::DeleteFile(path);
            if (gone)
                ++removed;
            else
                lfperrC("Can't remove " + path + "\n");
        } while (search->next(entry));
    }
    return removed;
}
