// The window fixture.
#include "WindowFixture.h"

#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "quillon/window/CQuillonTabCtrl.h"
#include "quillon/window/CQuillonTreeCtrl.h"

#include <QProcess>
#include <QTest>

// Overwrites any earlier answer for the host. The mutex lets the test change answers while another
// thread is inside resolve() or ping().
void TableHostProbe::setResolution(const std::string& host, int result) {
    std::lock_guard lock(m_mutex);
    m_resolution[host] = result;
}

void TableHostProbe::setPing(const std::string& host, int result) {
    std::lock_guard lock(m_mutex);
    m_ping[host] = result;
}

// Gives one result per host, in the order given, and a host without a table entry gets 0: hosts
// {"WS01", "X"} with only X set to 5 give {0, 5}. count() is asked first so that operator[] never
// inserts a host.
std::vector<int> TableHostProbe::resolve(const std::vector<std::string>& hosts) {
    std::lock_guard lock(m_mutex);
    std::vector<int> results;
    for (const std::string& host : hosts)
        results.push_back(m_resolution.count(host) ? m_resolution[host] : 0);
    return results;
}

std::vector<int> TableHostProbe::ping(const std::vector<std::string>& hosts) {
    std::lock_guard lock(m_mutex);
    std::vector<int> results;
    for (const std::string& host : hosts)
        results.push_back(m_ping.count(host) ? m_ping[host] : 0);
    return results;
}

// The installation member, with its environment, is built before this body runs. lzinit comes
// last, once the hosts, users, alias and empty administration are written, and its failure ends
// the test process through qFatal.
WindowFixture::WindowFixture(std::initializer_list<const char*> extraHosts) {
    installation.addHost("WS01").addHost("HOSTB");
    for (const char* host : extraHosts)
        installation.addHost(host);
    installation.addUser("anna", "ADMIN", 1, true).addUser("bert", "HOSTB", 2).loginAs("anna").emptyAdministration();
    if (lzinit(0) != 0)
        qFatal("lzinit failed");
}

// The window goes first, before lzende and before the probe it was given a pointer to is
// destroyed.
WindowFixture::~WindowFixture() {
    m_window.reset();
    lzende();
}

// Number and directory come back through the out-parameters and are dropped. A nonzero result ends
// the test process.
void WindowFixture::addProject(const std::string& name, const std::string& host) {
    uint32_t number = 0;
    std::string directory;
    if (ltbpcrC(kSlotAdministration, name, host, {0}, false, number, directory) != 0)
        qFatal("creating %s failed", name.c_str());
}

CQuillonDlg& WindowFixture::open() {
    CQuillonDlg::Options options;
    options.probe = &probe;
    options.registryKey = "QuillonTest";
    options.firstFillDelay = std::chrono::milliseconds(0);
    options.checkInterval = std::chrono::milliseconds(100);
    options.pingInterval = std::chrono::milliseconds(50);
    options.findProductProgram = productProgram;
    m_window = std::make_unique<CQuillonDlg>(options);
    m_window->show();
    // qWaitFor keeps the event loop running so the window can fill its trees. After 10 s without a
    // refresh the test process ends.
    if (!QTest::qWaitFor([this] { return m_window->refreshCount() > 0; }, 10000))
        qFatal("the window was not filled");
    return *m_window;
}

QTreeWidgetItem* WindowFixture::hostsItem(const QString& text) {
    auto items = m_window->tab()->hostsTree()->itemsWithText(text);
    return items.isEmpty() ? nullptr : items.front();
}

QTreeWidgetItem* WindowFixture::projectsItem(const QString& text) {
    auto items = m_window->tab()->projectsTree()->itemsWithText(text);
    return items.isEmpty() ? nullptr : items.front();
}

int WindowFixture::runQuillon(const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(work.path()));
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QUILLON_BINARY, arguments);
    // -1 also covers a program that never started, since waitForFinished is then false as well.
    if (!process.waitForFinished(60000))
        return -1;
    return process.exitCode();
}
