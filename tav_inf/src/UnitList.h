// The process-wide list of open units and the registry of open file names, under one lock.
#pragma once

#include "Unit.h"

#include <memory>
#include <string>
#include <string_view>

namespace tavinf {

/// The unit with this number, or null.
Unit* FindUnit(int number);
/// Whether a unit with this full name (compared without regard to case) is open.
bool IsNameOpen(std::string_view fullName);
/// Number of open units.
int OpenUnitCount();

/// Links a unit into the list; its number is its file handle. Checked again under the lock, so that
/// two threads opening at once cannot both get in: kRecordAlreadyOpen when a unit of the same name
/// is open, kRecordTooManyUnits when the list is full; the unit is then handed back untouched.
int LinkUnit(std::unique_ptr<Unit>& unit);
/// Unlinks a unit, takes its file out of the registry, closes it and frees the unit, all under the
/// lock: the number (the descriptor) cannot come round to another open while the unit is linked.
void UnlinkAndClose(const Unit* unit);

/// Enters an opened file into the open-file registry (access 2 for writing, 1 for reading).
void RegisterOpenFile(int handle, std::string_view name, int access);
/// Takes a file that belongs to no linked unit out of the registry and closes it, under the lock.
void CloseRegisteredFile(platform::File& file);

} // namespace tavinf
