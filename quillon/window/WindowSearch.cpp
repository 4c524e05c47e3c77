// The Search button: walks the hosts tree and stops at every item whose text the pattern finds.
#include "quillon/window/CBmButton.h"
#include "quillon/window/CQuillonDlg.h"
#include "quillon/window/CQuillonSearchDlg.h"
#include "quillon/window/CQuillonTabCtrl.h"
#include "quillon/window/CQuillonTreeCtrl.h"
#include "quillon/window/TreeSearch.h"
#include "quillon/window/WindowText.h"

#include "platform/UserInterface.h"

#include <QLineEdit>

namespace {

// Depth first in display order: an item, then its children, then its next sibling. False when the
// user stopped at a match.
bool Walk(QTreeWidgetItem* item, const std::string& pattern, CQuillonTreeCtrl* tree, CQuillonSearchDlg& dialog,
          const bool& closing) {
    if (closing)
        return false;
    if (SearchPatternMatches(pattern, ToCp1252(item->text(0)))) {
        tree->setCurrentItem(item);
        tree->scrollToItem(item);
        if (dialog.waitForAnswer() == CQuillonSearchDlg::kCancel)
            return false;
    }
    for (int i = 0; i < item->childCount(); ++i)
        if (!Walk(item->child(i), pattern, tree, dialog, closing))
            return false;
    return true;
}

} // namespace

void CQuillonDlg::searchCommand() {
    std::string pattern = ToCp1252(m_tab->searchField()->text().left(256));
    if (pattern.empty()) {
        platform::userInterface().beep(platform::Icon::Error);
        return;
    }
    m_tab->searchButton()->setEnabled(false);
    stopCheckTimer();
    CQuillonTreeCtrl* hosts = m_tab->hostsTree();
    hosts->collapseAll();
    bool walkedThrough = true;
    m_searching = true;
    {
        CQuillonSearchDlg dialog(hosts);
        for (int i = 0; i < hosts->topLevelItemCount() && walkedThrough; ++i)
            walkedThrough = Walk(hosts->topLevelItem(i), pattern, hosts, dialog, m_closing);
    }
    m_searching = false;
    if (walkedThrough)
        platform::userInterface().beep(platform::Icon::Error);
    startCheckTimer();
    m_tab->searchButton()->setEnabled(true);
}
