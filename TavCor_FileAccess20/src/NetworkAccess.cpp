// Hosts of data.cfg, their share and project paths, reachability, this computer and ping.
#include "TavCor_FileAccess20/NetworkAccess.h"

#include "AdminText.h"
#include "platform/ConfinedPath.h"
#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/Identity.h"
#include "platform/LastError.h"
#include "platform/Network.h"
#include "platform/ProductPath.h"
#include "TavCor_FileAccess20/AdminLines.h"
#include "TavCor_FileAccess20/FileAccess.h"

#include <sys/vfs.h>

namespace {

// Reads host names and share paths from data.cfg in the administration directory and turns them
// into backslash network roots for project directories. It also checks paths, detects a remote
// file system, names this computer and pings hosts. get_host_list returns hosts in file order
// without case-insensitive duplicates, while get_data_path and get_host_path return one host's
// share. lfBuildNetPath and its local variant build the "prj" root that project entries lie under.
constexpr long kNfsSuperMagic = 0x6969;

} // namespace

// Returns 1 when data.cfg names at least one usable host and 0 otherwise; the list itself is built
// and discarded.
int lfnetg() {
    std::vector<std::string> hosts;
    return get_host_list(hosts) == 0 ? 1 : 0;
}

int get_host_list(std::vector<std::string>& hosts) {
    hosts.clear();
    auto text = store::ReadAdministrationText("data.cfg");
    if (!text)
        return -12;
    for (std::string_view line : AdminFileLines(*text)) {
        std::vector<std::string> fields = SplitDataCfgLine(line);
        // Empty lines and host names longer than kHostNameLengthLimit are skipped, not treated as
        // errors.
        if (fields.empty() || fields[0].size() > kHostNameLengthLimit)
            continue;
        bool known = false;
        for (const std::string& host : hosts)
            known = known || platform::EqualsNoCase(host, fields[0]);
        if (!known)
            hosts.push_back(fields[0]);
    }
    // Gives -12 both for an unreadable data.cfg and for one with no usable host.
    return hosts.empty() ? -12 : 0;
}

int get_data_path(std::string_view host, std::string& sharePath) {
    auto text = store::ReadAdministrationText("data.cfg");
    auto found = text ? FindHostSharePath(*text, host) : std::nullopt;
    // A share path must start with a backslash. A missing file, an unknown host and an empty path
    // all give -19.
    if (!found || found->empty() || (*found)[0] != '\\')
        return -19;
    sharePath = *found;
    return 0;
}

int get_host_path(std::string_view host, std::string& share) {
    std::string sharePath;
    int result = get_data_path(host, sharePath);
    if (result != 0)
        return result;
    share = "\\\\" + std::string(host) + sharePath;
    lfslash_cut(share);
    return 0;
}

int lfBuildNetPath(std::string_view host, std::string_view sharePath, std::string& root) {
    // A host containing a slash or backslash is refused, so it cannot add path parts to the root.
    if (host.empty() || host.size() > kHostNameLengthLimit || sharePath.empty() || sharePath[0] != '\\' ||
        host.find_first_of("\\/") != std::string_view::npos)
        return -6;
    // Example: host srv and share \data give \\srv\data, and lfslash_cat then joins the "prj\"
    // that follows.
    root = "\\\\" + std::string(host) + std::string(sharePath);
    lfslash_cat(root);
    root += "prj\\";
    return 0;
}

int lfBuildNetPath_local(std::string_view host, std::string_view sharePath, std::string& root) {
    std::string local = lfinigC(kSlotLocalProjects);
    // When the host is this computer (compared ignoring case) and a local projects folder is
    // configured, that folder replaces the network root.
    if (!local.empty() && platform::EqualsNoCase(host, lzrnamC())) {
        root = local;
        return 0;
    }
    return lfBuildNetPath(host, sharePath, root);
}

// Returns 1 for a directory, 0 for a non-directory named *.prj, and -1 for anything else,
// including a missing path.
int lzcheck_path(std::string_view path) {
    std::string target(path);
    lfslash_cut(target);
    const bool projectEntry = platform::WildcardMatch("*.prj", platform::NameOf(target));
    if (projectEntry && platform::IsSymbolicLink(target))
        return -1; // a symbolic link standing in a host's "prj" is no project
    uint32_t attributes = platform::GetFileAttributes(target);
    if (attributes == platform::kInvalidAttributes)
        return -1;
    // Reached only through a link planted below the share (a host's "prj" or the directory of the
    // administration replaced by one): out of the tree, so not there.
    if (!platform::IsConfinedPath(platform::ToNativePath(target)))
        return -1;
    if (attributes & platform::kAttributeDirectory)
        return 1;
    return projectEntry ? 0 : -1;
}

int CheckForRemoteNFSPath(std::string_view path) {
    struct statfs info {};
    // A path that statfs cannot examine is reported as not remote (0).
    if (::statfs(platform::ToNativePath(path).c_str(), &info) != 0)
        return 0;
    return info.f_type == kNfsSuperMagic ? 1 : 0;
}

std::string lzrnamC() {
    return platform::ComputerName();
}

int _ping(std::string_view host, int, int, int timeoutMs) {
    return platform::Ping(std::string(host), timeoutMs);
}

std::string _WSAGetErrorString(int error) {
    return platform::ErrorText(static_cast<uint32_t>(error));
}
