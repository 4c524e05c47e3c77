// The network as this machine has mounted it below the UNC root: hosts are the root's directories,
// shares theirs, and everything else is the file system's.
#include "platform/NetworkResources.h"

#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/Identity.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "platform/src/resources/UncParts.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace platform {

namespace {

// The subdirectories of a native directory in byte order. Symbolic links below a share are passed
// over: a data directory must not lead out of the share it is chosen in.
std::optional<std::vector<std::string>> NativeDirectories(const std::string& directory, bool followLinks,
                                                          size_t limit = SIZE_MAX) {
    DIR* dir = opendir(directory.c_str());
    if (!dir) {
        SetLastErrorFromErrno();
        return std::nullopt;
    }
    std::vector<std::string> names;
    errno = 0;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        struct stat facts {};
        std::string full = directory + "/" + entry->d_name;
        int result = followLinks ? stat(full.c_str(), &facts) : lstat(full.c_str(), &facts);
        if (result == 0 && S_ISDIR(facts.st_mode))
            names.push_back(Utf8ToCp1252(entry->d_name));
        if (names.size() == limit)
            break;
        errno = 0;
    }
    int readError = errno;
    closedir(dir);
    if (readError != 0) {
        SetLastErrorFromErrno(readError);
        return std::nullopt;
    }
    std::sort(names.begin(), names.end());
    return names;
}

class MountedResources : public NetworkResources {
public:
    std::vector<std::string> domains() override { return {ownDomain()}; }

    std::string ownDomain() override { return DomainName(); }

    NetworkHosts hostsOf(const std::string&) override {
        NetworkHosts hosts;
        if (auto names = NativeDirectories(UncRoot(), true, kMaxNetworkEntries))
            hosts.names = std::move(*names);
        return hosts;
    }

    std::optional<std::string> domainOfHost(const std::string& host) override {
        UncParts parts;
        if (!SplitUncPath("\\\\" + host, parts) || !parts.share.empty() || !DirectoryExists("\\\\" + host))
            return std::nullopt;
        return ownDomain();
    }

    std::optional<std::vector<std::string>> sharesOf(const std::string& host) override {
        UncParts parts;
        if (!SplitUncPath("\\\\" + host, parts) || !parts.share.empty()) {
            SetLastError(kErrorInvalidName);
            return std::nullopt;
        }
        auto shares = NativeDirectories(ToNativePath("\\\\" + host), true);
        if (!shares)
            SetLastError(kErrorBadNetPath);
        return shares;
    }

    std::optional<std::vector<std::string>> directoriesOf(const std::string& path) override {
        UncParts parts;
        if (!SplitUncPath(path, parts))
            return std::nullopt;
        if (parts.share.empty()) {
            SetLastError(kErrorInvalidName);
            return std::nullopt;
        }
        return NativeDirectories(ToNativePath(path), false);
    }

    bool exists(const std::string& path) override {
        UncParts parts;
        return SplitUncPath(path, parts) && FileExists(path);
    }

    bool createDirectory(const std::string& path) override { return belowShare(path) && CreateDirectory(path); }

    bool removeDirectory(const std::string& path) override { return belowShare(path) && RemoveDirectory(path); }

    bool writeTest(const std::string& file) override {
        if (!belowShare(file))
            return false;
        auto created = File::open(file, Access::Write, ShareMode::ShareNone, Disposition::CreateFresh);
        if (!created)
            return false;
        created->close();
        return DeleteFile(file);
    }

    std::optional<std::string> readFirstLine(const std::string& file, size_t limit) override {
        if (!belowShare(file))
            return std::nullopt;
        // A FIFO planted at the name would hang whoever browses the share.
        auto opened = File::openNoFollow(file, Access::Read, ShareMode::ShareAll);
        if (!opened)
            return std::nullopt;
        std::string text(limit, '\0');
        int64_t count = opened->read(text.data(), limit);
        if (count < 0)
            return std::nullopt;
        text.resize(static_cast<size_t>(count));
        return text.substr(0, text.find_first_of("\r\n"));
    }

private:
    // Files and new directories belong below a share (a host or a share is not made here), and never
    // through a symbolic link that leads out of it.
    static bool belowShare(const std::string& path) {
        UncParts parts;
        if (!SplitUncPath(path, parts))
            return false;
        if (parts.directories.empty()) {
            SetLastError(kErrorInvalidName);
            return false;
        }
        std::string prefix = "\\\\" + parts.host + "\\" + parts.share;
        for (const std::string& directory : parts.directories) {
            prefix += "\\" + directory;
            struct stat facts {};
            if (lstat(ToNativePath(prefix).c_str(), &facts) == 0 && S_ISLNK(facts.st_mode)) {
                SetLastError(kErrorAccessDenied);
                return false;
            }
        }
        return true;
    }
};

} // namespace

std::unique_ptr<NetworkResources> MountedNetworkResources() {
    return std::make_unique<MountedResources>();
}

} // namespace platform
