// Putting a saved file back over an installed one during a restore, and checking that it arrived.
#pragma once

#include <string>

namespace veskadel {

/// Writes the saved file's bytes over the installed file (native paths). The installed file is
/// opened where it stands, never through a symbolic link and never as a FIFO or device. Its times and
/// permission bits follow the saved file where the caller may set them; a caller who may write the
/// file but does not own it cannot, which is reported and never undoes the bytes. False (last error
/// set) when the bytes could not be written; what was written is left in place.
bool PutSavedFileBack(const std::string& saved, const std::string& installed);

/// True when both files can be read and hold the same bytes.
bool HoldsSameBytes(const std::string& first, const std::string& second);

} // namespace veskadel
