// The entries of one directory through the platform's searches, with the outcomes the backup code
// reports separately.
#pragma once

#include "platform/FileSystem.h"

#include <functional>
#include <optional>
#include <string_view>

namespace veskadel {

enum class Listing {
    Complete,   ///< every entry was visited (an empty directory included)
    Unlistable, ///< the directory could not be listed
    BrokeOff,   ///< the listing failed after some entries
};

/// Calls `visit` for every entry of the directory ("." and ".." excluded).
Listing ForEachEntry(std::string_view directory, const std::function<void(const platform::FileInfo&)>& visit);

/// The number of entries that are not directories; nothing when the directory cannot be listed.
std::optional<int> CountFiles(std::string_view directory);

} // namespace veskadel
