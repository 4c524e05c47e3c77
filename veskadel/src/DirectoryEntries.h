// The entries of one directory, read natively in one pass, with the outcomes the backup code reports
// separately. Native names serve names that the window code page cannot hold, and paths built from a
// known directory need no case-insensitive search per file.
#pragma once

#include "platform/FileSystem.h"
#include "platform/TreeWalk.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace veskadel {

/// One entry as the backup code needs it.
struct DirectoryEntry {
    std::string name; ///< as on disk (UTF-8)
    bool directory = false;
    uint64_t size = 0;
    platform::FileTime lastWriteTime;
    platform::EntryKind kind = platform::EntryKind::File; ///< a link is a link, not what it names
    const platform::TreeEntry* walked = nullptr;          ///< the walk's entry, during a visit only
};

enum class Listing {
    Complete,   ///< every entry was visited (an empty directory included)
    Unlistable, ///< the directory could not be listed
    BrokeOff,   ///< the listing failed after some entries
};

/// Calls `visit` for every entry of a native directory ("." and ".." excluded; entries that vanish
/// while the directory is read are skipped). Symbolic links are reported as links, never followed.
Listing ForEachEntry(const std::string& nativeDirectory, const std::function<void(const DirectoryEntry&)>& visit);

/// The number of entries that are not directories (links included); nothing when the directory cannot be listed.
std::optional<int> CountFiles(const std::string& nativeDirectory);

/// The facts of one native path (links followed); nothing when it does not exist.
std::optional<DirectoryEntry> EntryFacts(const std::string& nativePath);

} // namespace veskadel
