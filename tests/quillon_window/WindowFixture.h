// A small installation (administration server ADMIN, this workstation WS01, a data host HOSTB) and
// the main window on it, with a host probe whose answers the test sets.
#pragma once

#include "platform/ScriptedUserInterface.h"
#include "quillon/window/CQuillonDlg.h"
#include "quillon/window/HostProbe.h"
#include "tests/support/InstallationBuilder.h"

#include <QTreeWidgetItem>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

/// Answers resolution and ping from tables; names not in them resolve and answer.
class TableHostProbe : public HostProbe {
public:
    void setResolution(const std::string& host, int result);
    void setPing(const std::string& host, int result);
    std::vector<int> resolve(const std::vector<std::string>& hosts) override;
    std::vector<int> ping(const std::vector<std::string>& hosts) override;

private:
    std::mutex m_mutex;
    std::map<std::string, int> m_resolution;
    std::map<std::string, int> m_ping;
};

class WindowFixture {
public:
    /// The installation with the given extra hosts; projects come with addProject().
    explicit WindowFixture(std::initializer_list<const char*> extraHosts = {});
    ~WindowFixture();

    void addProject(const std::string& name, const std::string& host);
    /// Opens the window and waits until it has filled its trees.
    CQuillonDlg& open();
    CQuillonDlg& window() { return *m_window; }
    /// The item of the hosts tree (depth 0 or 1) or the projects tree with this text.
    QTreeWidgetItem* hostsItem(const QString& text);
    QTreeWidgetItem* projectsItem(const QString& text);
    /// Runs the quillon program with these arguments; its exit code.
    int runQuillon(const QStringList& arguments);

    /// What the window takes for the running product program; none unless a test says otherwise, so
    /// that a program of another test on this machine does not stand in the way.
    std::function<int(std::string&)> productProgram = [](std::string&) { return 0; };

    testsupport::InstallationBuilder installation{"ADMIN", "WS01"};
    testsupport::TempDir work;
    TableHostProbe probe;
    platform::ScriptedUserInterface ui;

private:
    platform::ScopedUserInterface m_scoped{ui};
    std::unique_ptr<CQuillonDlg> m_window;
};
