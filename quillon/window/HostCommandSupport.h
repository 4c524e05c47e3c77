// What the host commands share: their questions, the pause of the periodic check while they run,
// the host item of a name, whether a project is free, and the running product program that forbids
// some of them.
#pragma once

#include "platform/UserInterface.h"
#include "quillon/checkout/CheckoutFiles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CQuillonDlg;
class CQuillonTreeCtrl;
class QString;
class QTreeWidgetItem;

/// Asks with the program's caption.
platform::Answer AskUser(const QString& text, platform::Buttons buttons, platform::Icon icon);

/// The item of the hosts tree with this host name (case ignored); null when there is none.
QTreeWidgetItem* HostItemNamed(CQuillonTreeCtrl& hostsTree, const std::string& host);

/// True, after numbered message 3/13 with `shownName` (or the program's path when empty) as an
/// information, while the product program runs.
bool RefusedWhileProductRuns(CQuillonDlg& window, const std::string& shownName = {});

/// Keeps the window's periodic check away while a command asks and works: a refresh would take the
/// items the command holds.
class CheckPause {
public:
    explicit CheckPause(CQuillonDlg& window);
    ~CheckPause();
    CheckPause(const CheckPause&) = delete;
    CheckPause& operator=(const CheckPause&) = delete;

private:
    CQuillonDlg& m_window;
};

/// Posts the tab's refresh command, which runs once the command has returned.
void PostRefresh(CQuillonTreeCtrl& tree);

/// The projects of a host item of the hosts tree (name and path) for its check-out or check-in, each
/// of which must be free: neither locked nor moved out nor in use, and with `needDirectory` its
/// directory found. An item that is no project is reported and skipped. At the first project that
/// is not free the command stops: a beep, its item selected, numbered message 1/1 with
/// 1/`reasonNumber` (error icon), and nothing comes back.
std::optional<std::vector<CheckoutEntry>> CollectHostProjects(CQuillonTreeCtrl& hostsTree, QTreeWidgetItem* host,
                                                              bool needDirectory, uint32_t reasonNumber);
