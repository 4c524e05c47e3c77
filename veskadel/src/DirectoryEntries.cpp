// Directory walks for the backup code.
#include "veskadel/src/DirectoryEntries.h"

#include "platform/LastError.h"
#include "platform/ProductPath.h"

namespace veskadel {

Listing ForEachEntry(std::string_view directory, const std::function<void(const platform::FileInfo&)>& visit) {
    platform::FileInfo entry;
    auto search = platform::FileSearch::first(platform::JoinPath(directory, "*"), entry);
    if (!search) {
        const bool empty =
            platform::GetLastError() == platform::kErrorFileNotFound && platform::DirectoryExists(directory);
        return empty ? Listing::Complete : Listing::Unlistable;
    }
    do {
        visit(entry);
    } while (search->next(entry));
    return platform::GetLastError() == platform::kErrorNoMoreFiles ? Listing::Complete : Listing::BrokeOff;
}

std::optional<int> CountFiles(std::string_view directory) {
    int count = 0;
    const Listing listing = ForEachEntry(directory, [&count](const platform::FileInfo& entry) {
        if (!entry.isDirectory())
            ++count;
    });
    if (listing == Listing::Unlistable)
        return std::nullopt;
    return count;
}

} // namespace veskadel
