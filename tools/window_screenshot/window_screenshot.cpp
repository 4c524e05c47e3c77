// Opens the workstation window on the installation that the environment names, waits for its first
// filling, expands the last host and the first project and writes a picture of the window to a PNG
// file.
// usage: window_screenshot <output.png> [width height]
#include "FirstFill.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "platform/ScriptedUserInterface.h"
#include "quillon/window/CQuillonDlg.h"
#include "quillon/window/CQuillonTabCtrl.h"
#include "quillon/window/CQuillonTreeCtrl.h"
#include "quillon/window/QtUserInterface.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: window_screenshot <output.png> [width height]\n");
        return 2;
    }
    QApplication application(argc, argv);
    if (lzinit(0) != 0) {
        std::fprintf(stderr, "window_screenshot: the installation's \"Net\" setup path is not set\n");
        return 1;
    }
    QtUserInterface qtInterface;
    platform::ScopedUserInterface scoped(qtInterface);
    CQuillonDlg::Options options;
    options.firstFillDelay = std::chrono::milliseconds(10);
    CQuillonDlg window(options);
    if (argc == 4)
        window.resize(std::atoi(argv[2]), std::atoi(argv[3]));
    ShowFilled(window);
    CQuillonTreeCtrl* hosts = window.tab()->hostsTree();
    CQuillonTreeCtrl* projects = window.tab()->projectsTree();
    // The last host is expanded: the demo keeps its checked-out project there.
    if (hosts->topLevelItemCount() > 0)
        hosts->topLevelItem(hosts->topLevelItemCount() - 1)->setExpanded(true);
    if (projects->topLevelItemCount() > 0) {
        projects->topLevelItem(0)->setExpanded(true);
        projects->setCurrentItem(projects->topLevelItem(0));
    }
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    bool saved = window.grab().save(argv[1], "PNG");
    lzende();
    if (!saved) {
        std::fprintf(stderr, "window_screenshot: %s cannot be written\n", argv[1]);
        return 1;
    }
    std::printf("%s\n", argv[1]);
    return 0;
}
