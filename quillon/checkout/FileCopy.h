// Copying one file block by block with the original's questions: the newer-target skip, the
// overwrite question and its overwrite-all flag, read-only targets, carried-over times, and a copy
// that continues on a new medium when the target disk is full.
#pragma once

#include "platform/UserInterface.h"

#include <cstdint>
#include <string_view>

/// Size of one copy block.
inline constexpr size_t kCopyBlockSize = 0x20000;

/// Last error of a copy whose source gave fewer bytes than its size promised.
inline constexpr uint32_t kErrorShortRead = 666666;

/// The process-wide overwrite-all flag: once set, older targets are replaced without asking. Off at
/// start; a host check-out switches it off again.
bool OverwriteAllFlag();
void SetOverwriteAllFlag(bool on);

/// Copies `source` to `target`, creating the target's missing directories, and gives the target the
/// source's times. A target whose creation and write times are both not older than the source's is
/// kept and counts as copied. Blocks go through the kernel's copy offload where the file systems allow
/// it. `progress` (may be null) is given every block's bytes as they are written.
/// Returns the bytes written; 0 when the user declined; -1 on failure, after an error box, with the
/// last error telling why (112 disk full, 666666 short read). A failed copy leaves no target behind,
/// only the completed parts of a copy split across media (target_1, target_2, ...).
int64_t CopyFileWithProgress(void* owner, std::string_view source, std::string_view target,
                             platform::ProgressWindow* progress = nullptr);
