// Creating a directory level by level.
#pragma once

#include <string>
#include <string_view>

/// Creates every missing level of `directory`. A UNC path's server and share are one level that must
/// exist already. False (last error set) with the level that failed in `failedLevel`.
bool CreateDirectoryLevels(std::string_view directory, std::string& failedLevel);
