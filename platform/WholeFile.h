// Reading a whole file that lies in a shared directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// The whole content of an existing file, opened as File::openNoFollow opens it: a link or FIFO planted
/// at the name is refused. Nothing when it cannot be opened or read (last error set).
std::optional<std::string> ReadWholeFileNoFollow(std::string_view productPath);

} // namespace platform
