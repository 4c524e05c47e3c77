// Opens the network browse dialog (Add host) on the installation that the environment names,
// expands this computer's host and its first share, selects the share's first directory and writes
// a picture of the dialog to a PNG file.
// usage: browse_screenshot <output.png>
#include "TavCor_FileAccess20/FileAccess.h"
#include "platform/Identity.h"
#include "platform/ScriptedUserInterface.h"
#include "quillon/window/CDlgBrowseNetwork.h"
#include "quillon/window/CTreeCtrlBrowseNetwork.h"
#include "quillon/window/QtUserInterface.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: browse_screenshot <output.png>\n");
        return 2;
    }
    QApplication application(argc, argv);
    if (lzinit(0) != 0) {
        std::fprintf(stderr, "browse_screenshot: the installation's \"Net\" setup path is not set\n");
        return 1;
    }
    QtUserInterface qtInterface;
    platform::ScopedUserInterface scoped(qtInterface);
    std::string chosen;
    int created = 0;
    CDlgBrowseNetwork dialog(nullptr, chosen, CDlgBrowseNetwork::kModeAddHost, created, 0);
    dialog.show();
    dialog.activateWindow();
    CTreeCtrlBrowseNetwork* tree = dialog.tree();
    if (QTreeWidgetItem* host = tree->hostItem(platform::ComputerName())) {
        host->setExpanded(true);
        if (host->childCount() > 0) {
            QTreeWidgetItem* share = host->child(0);
            share->setExpanded(true);
            tree->setCurrentItem(share->childCount() > 0 ? share->child(0) : share);
        }
    }
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    bool saved = dialog.grab().save(argv[1], "PNG");
    lzende();
    if (!saved) {
        std::fprintf(stderr, "browse_screenshot: %s cannot be written\n", argv[1]);
        return 1;
    }
    std::printf("%s\n", argv[1]);
    return 0;
}
