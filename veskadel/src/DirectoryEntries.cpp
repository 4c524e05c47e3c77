// Native directory walks for the backup code.
#include "veskadel/src/DirectoryEntries.h"

#include "platform/LastError.h"

#include <sys/stat.h>

namespace veskadel {

// Uses stat, so a link reports the facts of what it names. On failure the errno becomes the
// platform's last error before nothing is returned, so callers can report why.
std::optional<DirectoryEntry> EntryFacts(const std::string& nativePath) {
    struct stat st;
    if (stat(nativePath.c_str(), &st) != 0) {
        platform::SetLastErrorFromErrno();
        return std::nullopt;
    }
    DirectoryEntry entry;
    const size_t slash = nativePath.rfind('/');
    // The name is what follows the last slash, e.g. "a/b/c.txt" gives "c.txt"; a path with no
    // slash is its own name.
    entry.name = slash == std::string::npos ? nativePath : nativePath.substr(slash + 1);
    entry.directory = S_ISDIR(st.st_mode);
    entry.size = static_cast<uint64_t>(st.st_size);
    entry.lastWriteTime = {st.st_mtim.tv_sec, static_cast<int32_t>(st.st_mtim.tv_nsec)};
    return entry;
}

Listing ForEachEntry(const std::string& nativeDirectory, const std::function<void(const DirectoryEntry&)>& visit) {
    platform::TreeVisitor visitor;
    visitor.enter = [&visit](const platform::TreeEntry& found) {
        // Depth 0 is the directory itself, which is not one of its own entries and is never passed
        // to `visit`.
        if (found.depth == 0)
            return platform::WalkAction::Continue;
        DirectoryEntry entry;
        entry.name = found.name;
        entry.kind = found.kind;
        entry.directory = found.kind == platform::EntryKind::Directory;
        entry.size = static_cast<uint64_t>(found.facts.st_size);
        entry.lastWriteTime = {found.facts.st_mtim.tv_sec, static_cast<int32_t>(found.facts.st_mtim.tv_nsec)};
        // This points into the walk's own entry, so it is valid only while `visit` runs and must
        // not be kept.
        entry.walked = &found;
        visit(entry);
        return platform::WalkAction::Continue;
    };
    // With recursion off, only the directory's direct children (depth 1) are entered; followRoot
    // lets the root itself be a link to a directory.
    switch (platform::WalkTree(nativeDirectory, {.recursive = false, .followRoot = true}, visitor)) {
    case platform::WalkResult::Missing:
        return Listing::Unlistable;
    case platform::WalkResult::Incomplete:
        return Listing::BrokeOff;
    // Every other walk result counts as a complete listing.
    default:
        return Listing::Complete;
    }
}

std::optional<int> CountFiles(const std::string& nativeDirectory) {
    int count = 0;
    // Only directories are left out, so links and special entries are counted too.
    const Listing listing = ForEachEntry(nativeDirectory, [&count](const DirectoryEntry& entry) {
        if (!entry.directory)
            ++count;
    });
    // A listing that broke off still returns the partial count; only an unlistable directory gives
    // nothing.
    if (listing == Listing::Unlistable)
        return std::nullopt;
    return count;
}

} // namespace veskadel
