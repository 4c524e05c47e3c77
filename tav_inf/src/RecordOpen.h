// The open of the record file layer with the one choice C_OPEN does not offer its callers.
#pragma once

namespace tavinf {

/// C_OPEN; with `existingOnly` an update finds a record file already there or fails: a missing file
/// is not created (-12), and a file of 0 or 12 bytes is read as it stands (and refused) instead of
/// being rebuilt as a new file, which would empty it.
int OpenRecordFile(const int& slot, const int& nameLength, const char* name, const int& mode, const int& backup,
                   const int& bufferCount, const int& blockSize, const int& realSize, const int& nameSize,
                   const int& reserved, const int& realSizeRule, int& error, bool existingOnly);

} // namespace tavinf
