// The main window of the workstation face: every host with its projects in two trees, kept current
// by a periodic check of the administration's file times and by the ping worker.
#pragma once

#include "platform/FileSystem.h"
#include "quillon/app/CadProgram.h"
#include "quillon/window/HostProbe.h"
#include "quillon/window/HostTable.h"
#include "quillon/window/LockFileCache.h"
#include "quillon/window/PingWorker.h"
#include "quillon/window/ProjectClipboard.h"

#include <QDialog>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>

class CQuillonTabCtrl;
class CQuillonTreeCtrl;
class QCheckBox;
class QPushButton;
class QTreeWidgetItem;
class StatusPanes;

class CQuillonDlg : public QDialog {
    Q_OBJECT
public:
    struct Options {
        HostProbe* probe = nullptr; ///< null: the network
        std::string registryKey;    ///< the application's key for the window placement
        std::chrono::milliseconds checkInterval{4000};
        std::chrono::milliseconds firstFillDelay{500};
        std::chrono::milliseconds pingInterval{5000};
        /// The About entry of the window's menu (string resource 102); empty: no entry.
        std::string aboutEntry = "&About Quillon...";
        /// Looks for the running product program (1 and its path, else 0).
        std::function<int(std::string&)> findProductProgram = FindRunningProductProgram;
    };

    explicit CQuillonDlg(Options options, QWidget* parent = nullptr);
    ~CQuillonDlg() override;

    /// Rebuilds the host table and both trees; `selectHost` is selected in the hosts tree when no
    /// current host is set.
    void fullRefresh(const std::string& selectHost);
    /// Refills the projects tree for the current host.
    void partialRefresh();
    /// The change check: a full refresh when project.dat changed, `force` is set, or a shown project
    /// or host changed its state.
    void periodicCheck(bool force);
    /// The project.dat test: true when its write time changed since the last look (not the first).
    bool projectDatChanged();
    /// The write time of project.dat (zero when it is missing).
    platform::FileTime projectDatTime() const;

    const std::string& computerName() const { return m_computer; }
    const AdminServerName& adminServer() const { return m_admin; }
    HostTable& hostTable() { return m_table; }
    PingShared& pingShared() { return m_ping; }
    HostProbe& probe() { return m_probe; }
    const std::string& registryKey() const { return m_options.registryKey; }
    /// 1 with the program's path while the product program runs, else 0.
    int findProductProgram(std::string& module) const { return m_options.findProductProgram(module); }
    std::set<uint32_t>& unreachableProjects() { return m_unreachable; }
    LockFileCache& lockFiles() { return m_lockFiles; }
    ProjectClipboard& clipboard() { return m_clipboard; }
    void setReportDatChange(bool report) { m_reportDatChange = report; }
    bool closing() const { return m_closing; }
    bool refreshing() const { return m_refreshing; }
    void stopCheckTimer();
    void startCheckTimer();

    CQuillonTabCtrl* tab() const { return m_tab; }
    StatusPanes* statusPanes() const { return m_status; }
    QPushButton* checkOutButton() const { return m_checkOut; }
    QCheckBox* refreshBox() const { return m_refreshBox; }
    QCheckBox* pingBox() const { return m_pingBox; }
    /// Full refreshes and timer ticks so far, for those who watch the window from outside.
    int refreshCount() const { return m_refreshCount; }
    int checkCount() const { return m_checkCount; }
    const PingWorker* pingWorker() const { return m_worker.get(); }

    /// The status bar for a tree item (null: the current host or the computer name).
    void showItemStatus(CQuillonTreeCtrl* tree, QTreeWidgetItem* item);
    /// The hosts tree's selection moved to a host: it becomes current, the projects tree follows.
    void hostSelected(QTreeWidgetItem* item);

    void searchCommand();
    /// Add host (mode 1) or Add this computer as host (mode 3) through the network browse dialog.
    void addHostCommand(int mode = 1);
    void newProjectCommand(const std::string& host);
    void checkOutCommand();
    void helpCommand();
    void aboutCommand();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void createControls();
    void layoutControls();
    void closeWindow();
    void timerTick();
    void firstFill();
    QList<QTreeWidgetItem*> makeHostItems();
    const HostEntry* shownHost() const;
    void fillProjectsTree(const std::string& restoreProject, bool restoreExpanded);
    std::string selectCurrentHost(const std::string& selectHost);
    void finishRefresh();
    bool projectStatesChanged();
    bool hostStatesChanged();
    void setCheckOutText();

    Options m_options;
    std::unique_ptr<HostProbe> m_ownProbe;
    HostProbe& m_probe;
    HostTable m_table;
    PingShared m_ping;
    std::unique_ptr<PingWorker> m_worker;
    ProjectClipboard m_clipboard;
    std::string m_computer;
    AdminServerName m_admin;
    std::set<uint32_t> m_unreachable;
    LockFileCache m_lockFiles;
    platform::FileTime m_datTime;
    platform::FileTime m_tableDatTime; ///< project.dat's write time when the host table was read
    bool m_reportDatChange = true;
    bool m_closing = false;
    bool m_refreshing = false;
    bool m_searching = false;
    int m_refreshCount = 0;
    int m_checkCount = 0;
    QTimer m_checkTimer;
    QTimer m_firstFillTimer;

    CQuillonTabCtrl* m_tab = nullptr;
    StatusPanes* m_status = nullptr;
    QPushButton* m_checkOut = nullptr;
    QPushButton* m_close = nullptr;
    QCheckBox* m_refreshBox = nullptr;
    QCheckBox* m_pingBox = nullptr;
};
