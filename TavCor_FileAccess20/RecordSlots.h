// Record slots of project.dat for the whole-administration maintenance: every record with its
// position, appends into the first free slot under the null-record lock, and in-place rewrites that
// check the slot still holds the record they mean.
#pragma once

#include "TavCor_FileAccess20/ProjectRecord.h"

#include <optional>
#include <utility>
#include <vector>

/// Every record of the slot's administration with its position (1, 2, ...), in file order; free
/// slots and damaged lines are left out. 0, or the open_prj_info error.
int list_prj_slots(int slot, std::vector<std::pair<int, PRJ>>& records);

/// Appends a record: under the null-record lock, writes it into the first free slot at or after
/// `position` (or behind the last line) and raises the counter to the record's number when that is
/// higher. `position` comes back as the slot written, so a caller appending many records passes it
/// on (plus one) and never rescans the file. 0, -7 when a lock is held elsewhere, -1 on failure.
int append_prj_record(int handle, const PRJ& record, int& position);

/// Rewrites slot `position` under its record lock, with `record` or, when nothing, as a free slot.
/// The slot must still hold a record of `expectedName` (compared without regard to case): -3 when
/// another workstation changed it meanwhile. 0, -7 locked elsewhere, -1 on failure.
int rewrite_prj_record(int handle, int position, std::string_view expectedName, const std::optional<PRJ>& record);
