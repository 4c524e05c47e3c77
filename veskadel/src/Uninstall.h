// The steps of the uninstall exports, with the facts of the process passed in so they can be tested.
#pragma once

#include <string_view>

namespace veskadel {

/// Without administrator rights, warns that the deinstallation needs them. 0 = go on (an
/// administrator, or OK in the warning); -1 = cancelled (Cancel, or the box closed without an answer).
int ConfirmAdministratorRights(bool isAdministrator);

/// UninstUnInitialize for a given command line: the rights warning, then the restore of the backups
/// of the application named after "-?" with control 1 (OK) of `dialogWindow` disabled meanwhile.
/// 0 = done; -1 = cancelled.
int RestoreForUninstall(std::string_view commandLine, bool isAdministrator, void* dialogWindow = nullptr);

} // namespace veskadel
