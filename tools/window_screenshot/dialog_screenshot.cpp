// Opens the workstation window on the installation that the environment names and writes a picture of
// one of its dialogs to a PNG file: the office standard copy dialog once its sizes are in, or the
// properties of the first project of this computer.
// usage: dialog_screenshot standard|properties <output.png>
#include "FirstFill.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_Reg10/TavReg.h"
#include "platform/ScriptedUserInterface.h"
#include "quillon/window/CDlgProperties.h"
#include "quillon/window/CQuillonDlg.h"
#include "quillon/window/CQuillonStdCopyDlg.h"
#include "quillon/window/CQuillonTabCtrl.h"
#include "quillon/window/CQuillonTreeCtrl.h"
#include "quillon/window/QtUserInterface.h"
#include "quillon/window/TreeMenu.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

// The demo's hosts are directories, not computers on a network: every host answers.
class AnsweringProbe : public HostProbe {
public:
    std::vector<int> resolve(const std::vector<std::string>& hosts) override { return std::vector<int>(hosts.size()); }
    std::vector<int> ping(const std::vector<std::string>& hosts) override { return std::vector<int>(hosts.size()); }
};

// Saves the first modal dialog that is ready, then closes it.
class DialogCatcher {
public:
    explicit DialogCatcher(const char* output) : m_output(output) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start(50);
    }
    bool saved = false;

private:
    void look() {
        QWidget* modal = QApplication::activeModalWidget();
        auto* standard = qobject_cast<CQuillonStdCopyDlg*>(modal);
        if (!modal || (standard && !standard->measured()) || ++m_ticks < 4)
            return;
        m_timer.stop();
        saved = modal->grab().save(m_output, "PNG");
        static_cast<QDialog*>(modal)->reject();
    }
    const char* m_output;
    QTimer m_timer;
    int m_ticks = 0;
};

} // namespace

int main(int argc, char** argv) {
    bool standard = argc == 3 && std::strcmp(argv[1], "standard") == 0;
    if (argc != 3 || (!standard && std::strcmp(argv[1], "properties") != 0)) {
        std::fprintf(stderr, "usage: dialog_screenshot standard|properties <output.png>\n");
        return 2;
    }
    QApplication application(argc, argv);
    if (lzinit(0) != 0) {
        std::fprintf(stderr, "dialog_screenshot: the installation's \"Net\" setup path is not set\n");
        return 1;
    }
    QtUserInterface qtInterface;
    platform::ScopedUserInterface scoped(qtInterface);
    AnsweringProbe probe;
    CQuillonDlg::Options options;
    options.probe = &probe;
    options.firstFillDelay = std::chrono::milliseconds(10);
    CQuillonDlg window(options);
    ShowFilled(window);
    DialogCatcher catcher(argv[2]);
    if (standard) {
        char net[260] = {};
        NSYST_TavRegGetSetupPath("Net", net);
        std::vector<OfficeStandardEntry> list = OfficeStandardCopyList();
        StdCopyDialogStep(window.registryKey())
            .choose(&window, std::string(net) + "\\STD", std::string(net) + "\\HLP", list);
    } else {
        CQuillonTreeCtrl* projects = window.tab()->projectsTree();
        if (projects->topLevelItemCount() > 0)
            projects->runCommand(kCommandProperties, projects->topLevelItem(0));
    }
    lzende();
    if (!catcher.saved) {
        std::fprintf(stderr, "dialog_screenshot: no picture of the dialog was written to %s\n", argv[2]);
        return 1;
    }
    std::printf("%s\n", argv[2]);
    return 0;
}
