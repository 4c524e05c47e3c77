// The parts of a UNC product path, "\\HOST\share\rest", as the network providers address them.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct UncParts {
    std::string host;
    std::string share;                    ///< empty for "\\HOST"
    std::vector<std::string> directories; ///< the components below the share
};

/// Splits a UNC path; nothing (last error 123, invalid name) for any other path, an empty
/// component, "." or "..", or a control character. One trailing separator is allowed.
bool SplitUncPath(const std::string& path, UncParts& parts);

} // namespace platform
