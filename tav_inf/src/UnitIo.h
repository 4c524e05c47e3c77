// The unit operations that open, read, write and close share: the write buffer, series appends,
// table writing, opening under the sharing rules and whole-file copies.
#pragma once

#include "Unit.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavinf {

/// How a file is opened: read only (others may read), update (shares nothing) or created anew.
enum class OpenKind { ReadOnly, Update, Create };

/// Opens a file under the sharing rules: a sharing or lock violation leads to the in-use prompt;
/// Retry tries again at once and after 500 ms, Cancel gives up. Enters the file into the open-file
/// registry. On failure `systemErrno` holds the errno that matches the last error.
std::optional<platform::File> OpenShared(const std::string& fullName, OpenKind kind, int& systemErrno);

/// Opens a product path that must name a regular file itself: a final symbolic link is not followed,
/// and a link, FIFO or device is refused (last error 50) without blocking.
std::optional<platform::File> OpenRegularFile(const std::string& fullName, platform::Access access,
                                              platform::ShareMode share, platform::Disposition disposition);

/// The errno that matches a last error (2 and 3 give ENOENT, 5, 32 and 33 EACCES, ...); 0 for 0.
int ErrnoForLastError(uint32_t lastError);

/// Writes the buffered block and turns its end mark into -n. 0, or -1 with the buffer kept.
int FlushWriteBuffer(Unit& unit);

/// Appends bytes (already in the file's real size) to a series: to the buffered series when the
/// buffer holds it, else as the series' new content (its old chain must be freed already). Full
/// blocks are written in runs of one system call; the last 1..block size bytes stay buffered.
/// Room must have been checked. 0, or -1 / -6.
int AppendSeriesBytes(Unit& unit, int series, const uint8_t* data, uint64_t size);

/// Calls `sink` with the content of each block of a series in order (the write buffer must be
/// flushed). 0, or the code of the walk or read that failed, or the sink's non-zero result.
int ForEachSeriesBlock(Unit& unit, int series, const std::function<int(const uint8_t*, uint32_t)>& sink);

/// Writes the buffered block, the tables in one piece behind the last block slot and the header,
/// then forces the data to disk. 0 or -1.
int WriteTablesAndHeader(Unit& unit);

/// Copies the whole content of the unit's open file to `target` (created or replaced). 0 or -1.
int CopyUnitFile(Unit& unit, const std::string& target, int& systemErrno);

} // namespace tavinf
