// Directory levels.
#include "quillon/checkout/src/DirectoryLevels.h"

#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"

#include <vector>

namespace {

// Creates a directory one level at a time, from the outermost missing level inwards. LevelEnds
// cuts the path into prefixes at its separators. For a UNC path, server and share form a single
// first level, and that level is never created. Each missing level is created and then checked
// again as a directory. The first level that cannot be made is returned in failedLevel, with the
// last error set.
bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// The ends of the levels: "\\srv\share\a\b" gives "\\srv\share", "...\a", "...\a\b".
std::vector<size_t> LevelEnds(std::string_view path) {
    std::vector<size_t> ends;
    size_t start = 0;
    // The first level ends at the separator after the share name. If there is none, it ends at the
    // end of the path. Example: "\\srv\share\a" gives a first end of 10.
    if (platform::IsUncPath(path)) {
        size_t host = path.find_first_of("\\/", 2);
        start = host == std::string_view::npos ? path.size() : path.find_first_of("\\/", host + 1);
        if (start == std::string_view::npos)
            start = path.size();
        ends.push_back(start);
    } else if (!path.empty() && IsSeparator(path[0])) {
        // A leading separator is skipped, so the root "\" itself is never a level.
        start = 1;
    }
    for (size_t i = start; i < path.size(); ++i)
        if (IsSeparator(path[i]) && i > 0 && !IsSeparator(path[i - 1]))
            ends.push_back(i);
    if (path.size() > start && !IsSeparator(path.back()))
        ends.push_back(path.size());
    return ends;
}

} // namespace

bool CreateDirectoryLevels(std::string_view directory, std::string& failedLevel) {
    // An empty path, or a directory that already exists, is a success, and nothing is created.
    if (directory.empty() || platform::DirectoryExists(directory))
        return true;
    const bool unc = platform::IsUncPath(directory);
    const std::vector<size_t> ends = LevelEnds(directory);
    for (size_t i = 0; i < ends.size(); ++i) {
        std::string_view level = directory.substr(0, ends[i]);
        if (platform::DirectoryExists(level))
            continue;
        if (unc && i == 0) { // the network's share is never ours to create
            failedLevel = level;
            platform::SetLastError(platform::kErrorBadNetPath);
            return false;
        }
        // "Already exists" is accepted, because another creator may have made the level meanwhile.
        // The check that follows tells a directory apart from a file.
        if (!platform::CreateDirectory(level) && platform::GetLastError() != platform::kErrorAlreadyExists) {
            failedLevel = level;
            return false;
        }
        if (!platform::DirectoryExists(level)) { // a file stands where the directory should be
            failedLevel = level;
            platform::SetLastError(platform::kErrorAlreadyExists);
            return false;
        }
    }
    return true;
}
