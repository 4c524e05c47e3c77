// The command-line commands of the administration maintenance, as the dispatcher runs them.
#pragma once

#include <string_view>

/// `-restore` (update false) and `-update` (update true): creates a missing administration, else
/// checks its version and restores or updates it. A completion notice follows while the
/// confirmation flag is on.
int AdminRestoreCommand(bool update);

/// `-update hostname`: checks the version and reorganises the administration for one host;
/// "localhost" in a networked installation means this computer when it is a registered host
/// (nothing is done otherwise).
int AdminUpdateHostCommand(std::string_view host);

/// `-usercfg num_users` with the number as typed (read like atoi).
int AdminUserCountCommand(std::string_view count);

/// `-setalldirto name|nr`.
int AdminSetAllDirectoriesCommand(std::string_view naming);

/// `-checkin path`.
int AdminCheckinCommand(std::string_view path);
