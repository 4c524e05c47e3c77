// Native directory walks for the backup code.
#include "veskadel/src/DirectoryEntries.h"

#include "platform/LastError.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace veskadel {

std::optional<DirectoryEntry> EntryFacts(const std::string& nativePath) {
    struct stat st;
    if (stat(nativePath.c_str(), &st) != 0) {
        platform::SetLastErrorFromErrno();
        return std::nullopt;
    }
    DirectoryEntry entry;
    const size_t slash = nativePath.rfind('/');
    entry.name = slash == std::string::npos ? nativePath : nativePath.substr(slash + 1);
    entry.directory = S_ISDIR(st.st_mode);
    entry.size = static_cast<uint64_t>(st.st_size);
    entry.lastWriteTime = {st.st_mtim.tv_sec, static_cast<int32_t>(st.st_mtim.tv_nsec)};
    return entry;
}

Listing ForEachEntry(const std::string& nativeDirectory, const std::function<void(const DirectoryEntry&)>& visit) {
    DIR* directory = opendir(nativeDirectory.c_str());
    if (!directory) {
        platform::SetLastErrorFromErrno();
        return Listing::Unlistable;
    }
    errno = 0;
    while (const dirent* found = readdir(directory)) {
        if (std::strcmp(found->d_name, ".") != 0 && std::strcmp(found->d_name, "..") != 0) {
            if (const auto entry = EntryFacts(nativeDirectory + "/" + found->d_name))
                visit(*entry);
        }
        errno = 0;
    }
    const int error = errno;
    closedir(directory);
    if (error == 0)
        return Listing::Complete;
    platform::SetLastErrorFromErrno(error);
    return Listing::BrokeOff;
}

std::optional<int> CountFiles(const std::string& nativeDirectory) {
    int count = 0;
    const Listing listing = ForEachEntry(nativeDirectory, [&count](const DirectoryEntry& entry) {
        if (!entry.directory)
            ++count;
    });
    if (listing == Listing::Unlistable)
        return std::nullopt;
    return count;
}

} // namespace veskadel
