// Keeping the administration for a maintenance command, and the clean-up of abandoned work files.
#include "quillon/admin/MaintenanceHold.h"

#include "MoveRecovery.h"

#include "TavCor_UtilityGeneral10/UtilityGeneral.h"
#include "platform/FileSystem.h"
#include "platform/Processes.h"
#include "platform/ProductPath.h"
#include "quillon/app/ErrorCodeTable.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/NetworkAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Commands run inside one another (a restore that creates the administration): the outermost
// hold gives the administration back.
int g_depth = 0;

struct WorkFilePattern {
    const char* wildcard;
    std::string_view marker; ///< what stands right before the process id
};

// Conversions in the administration directory.
constexpr WorkFilePattern kAdministrationWorkFiles[] = {
    {"project.dat.new.*", "project.dat.new."},
    {"usercnt.cfg.tmp*", "usercnt.cfg.tmp"},
    {"project.dat.tmp*", "project.dat.tmp"},
};
// Moves across file systems in a host's project root (ldirreC): a copy not yet in place, a source
// not yet removed. Neither is a project.
constexpr WorkFilePattern kMoveWorkFiles[] = {
    {"*.prj.part*", ".prj.part"},
    {"*.prj.gone*", ".prj.gone"},
};

// The process id that ends a work file's name; 0 when the name does not end in one.
int ProcessIdOf(std::string_view name, std::string_view marker) {
    size_t at = name.rfind(marker);
    if (at == std::string_view::npos)
        return 0;
    std::string_view digits = name.substr(at + marker.size());
    int pid = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    return error == std::errc() && end == digits.data() + digits.size() ? pid : 0;
}

// The project roots of the data hosts that can be reached; the reorganisation reports the others.
std::vector<std::string> ReachableHostRoots() {
    std::vector<std::string> roots;
    if (lfnetg() == 0) {
        roots.push_back(lfinigC(kSlotLocalProjects));
        return roots;
    }
    std::vector<std::string> hosts;
    if (get_host_list(hosts) != 0)
        return roots;
    for (const std::string& host : hosts) {
        std::string sharePath, root;
        if (get_data_path(host, sharePath) == 0 && lfBuildNetPath(host, sharePath, root) == 0 &&
            lzcheck_path(root) == 1) {
            lfslash_cat(root);
            roots.push_back(root);
        }
    }
    return roots;
}

template <size_t N> int RemoveAbandoned(const std::string& directory, const WorkFilePattern (&patterns)[N]) {
    int removed = 0;
    for (const WorkFilePattern& pattern : patterns) {
        platform::FileInfo entry;
        auto search = platform::FileSearch::first(directory + pattern.wildcard, entry);
        if (!search)
            continue;
        do {
            int pid = ProcessIdOf(entry.name, pattern.marker);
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
    RecoverAbandonedMoves();
    RemoveAbandonedWorkFiles();
}

MaintenanceHold::~MaintenanceHold() {
    if (--g_depth == 0 && m_result == 0)
        lock_prj_admin(kSlotAdministration, kPrjUnlock);
}

int RemoveAbandonedWorkFiles() {
    std::string directory = lfinigC(kSlotAdministration);
    int removed = directory.empty() ? 0 : RemoveAbandoned(directory, kAdministrationWorkFiles);
    for (const std::string& root : ReachableHostRoots())
        removed += RemoveAbandoned(root, kMoveWorkFiles);
    return removed;
}
