// Putting a unit's file back from the backup that an update open made of it (full name + ".bak").
#pragma once

#include <string>

namespace tavinf {

/// Writes the backup's content back into the unit's file wherever the two differ, cuts the file to
/// the backup's length and closes the unit without writing its tables. The backup is removed once
/// the file holds it again. 0, -3 for an unknown unit, or -1 (the backup then stays).
int CloseRestoringBackup(int unitNumber);

/// The same for a file whose unit is closed already.
int RestoreBackup(const std::string& fullName);

} // namespace tavinf
