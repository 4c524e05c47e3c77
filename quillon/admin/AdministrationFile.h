// The whole-file procedures of the administration: creating a missing project.dat and filling it
// from the project directories, restoring or updating an existing one, and switching every project
// directory between naming by name and by number.
#pragma once

/// `-restore` / `-update` without project.dat: creates it and registers what the hosts hold.
/// 0 or the first failing step's result.
int CreateAdministration();

/// `-restore` (update false) or `-update` (update true) of an existing project.dat. Duplicate
/// numbers rebuild the administration from the directories (the old file is kept as
/// "project.dat.sav"); an update of a consistent administration changes nothing. 0 or an error code.
int RestoreOrUpdate(bool update);

/// `-setalldirto name|nr`: renames every free project's directory to the wanted naming.
/// 0, -1 when the project list cannot be made.
int SetAllDirectories(bool byName);
