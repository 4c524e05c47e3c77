// The host search: every host's project root is scanned twice, number-named entries first so that
// they keep their numbers, then all entries; what has no record is registered.
#include "RegisterContext.h"
#include "Report.h"

#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "quillon/admin/ProjectEntryName.h"
#include "quillon/admin/Reorganisation.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/NetworkAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"

#include <vector>

namespace {

struct QueuedEntry {
    std::string name;
    bool isFile;
};

// The host list of the installation ("localhost" alone when it is not networked); false when it
// cannot be made.
bool InstallationHosts(std::vector<std::string>& hosts) {
    hosts.clear();
    if (lfnetg() == 0) {
        hosts.push_back("localhost");
        return true;
    }
    if (get_host_list(hosts) != 0) {
        Failure("Can't make host list.\n");
        return false;
    }
    return true;
}

// The root of a host for the scan, checked for access and for the spelling of the host's name.
bool ScanRoot(std::string_view host, bool networked, std::string& root) {
    if (!networked || platform::EqualsNoCase(host, "localhost")) {
        root = lfinigC(kSlotLocalProjects);
    } else {
        std::string sharePath;
        if (get_data_path(host, sharePath) != 0) {
            Failure("Unknown host <%s>\n", Text(host).c_str());
            return false;
        }
        if (lfBuildNetPath(host, sharePath, root) != 0) {
            Failure("Can't build path to projects on host <%s>\n", Text(host).c_str());
            return false;
        }
        if (lzcheck_path(root) != 1) {
            Failure("Can't access path to projects on host <%s>\n", Text(host).c_str());
            return false;
        }
        lfslash_cat(root);
        std::string upper = platform::UpperCp1252(host);
        if (upper != host && CheckForRemoteNFSPath(root) == 1)
            Failure("The name of the host <%s> is not correct written.\nIt must be changed to <%s> in all "
                    "administration files.\n",
                    Text(host).c_str(), upper.c_str());
    }
    return !root.empty() && platform::DirectoryExists(root);
}

// A record whose own directory is gone while the directory above it is there: its project was being
// moved or renamed when that was cut off, and an entry elsewhere with its number or name is that
// project, not a foreign one. It is left to the restore, which drops the record before it registers
// the entry as it stands.
bool LostItsDirectory(const PRJ& record) {
    std::string directory;
    if (make_prj_dir(record, directory) != 0 || lzcheck_path(directory) >= 0)
        return false;
    lfslash_cut(directory);
    size_t cut = directory.find_last_of('\\');
    return cut != std::string::npos && lzcheck_path(directory.substr(0, cut)) == 1;
}

// Registers the queued entries, last queued first. An entry that cannot be registered has been
// reported; the entries behind it are registered all the same.
void RegisterQueue(RegisterContext& context, Console* console, std::string_view host,
                   const std::vector<QueuedEntry>& queue) {
    for (auto it = queue.rbegin(); it != queue.rend(); ++it)
        RegisterEntryIn(context, console, it->isFile, host, it->name);
}

} // namespace

int HostScan(Console* console, std::string_view host, int pass) {
    RegisterContext context;
    if (context.open() != 0) {
        Failure("Can't make project list.\n");
        return -1;
    }
    std::string root;
    if (!ScanRoot(host, context.networked, root))
        return -1;
    platform::FileInfo found;
    auto search = platform::FileSearch::first(root + (pass == 1 ? "n???????.prj" : "*.prj"), found);
    if (!search)
        return -1;
    std::string recordHost = context.networked ? std::string(host) : std::string("localhost");
    std::vector<QueuedEntry> fresh;
    std::vector<QueuedEntry> foreign;
    do {
        const std::string& name = found.name;
        if (!HasProjectExtension(name))
            continue;
        if (name.size() > kProjectNameLength + 4) {
            Failure("Invalid project name <%s>.\n", name.c_str());
            continue;
        }
        if (pass == 1 && name.size() != 12)
            continue;
        if (platform::IsSymbolicLink(root + name)) {
            // A symbolic link is no project ("x.prj -> ." would make its erase delete the host); the
            // second pass sees every entry, so it is reported once.
            if (pass == 2)
                Failure("Can't access path <%s>\n\t skiped.\n", (root + name).c_str());
            continue;
        }
        QueuedEntry queued{name, !found.isDirectory()};
        ProjectEntryName kind = ClassifyProjectEntry(name);
        if (kind.kind == ProjectEntryName::ByNumber) {
            const PRJ* known = context.table.byNumber(kind.number);
            if (!known)
                fresh.push_back(queued);
            else if ((!platform::EqualsNoCase(known->host, recordHost) || (known->status() & kFlagByName)) &&
                     !LostItsDirectory(*known))
                foreign.push_back(queued);
        } else if (kind.kind == ProjectEntryName::ByName) {
            const PRJ* known = context.table.byName(kind.name);
            if (!known)
                fresh.push_back(queued);
            else if (!platform::EqualsNoCase(known->host, recordHost) && !LostItsDirectory(*known))
                foreign.push_back(queued);
        } else {
            Failure("Invalid project name <%s>.\n", name.c_str());
        }
    } while (search->next(found));
    search->close();
    RegisterQueue(context, console, host, fresh);
    RegisterQueue(context, console, host, foreign);
    return 0;
}

int HostSearch(Console* console) {
    std::vector<std::string> hosts;
    if (!InstallationHosts(hosts))
        return -1;
    Progress(console, "Search for hosts ...  %d found\n", static_cast<int>(hosts.size()));
    for (int pass = 1; pass <= 2; ++pass)
        for (const std::string& host : hosts)
            HostScan(console, host, pass);
    Progress(console, "... finished\n");
    return 0;
}

std::vector<std::string> InstallationHostList(bool& ok) {
    std::vector<std::string> hosts;
    ok = InstallationHosts(hosts);
    return hosts;
}
