// The window's full refresh on an administration of 10,000 and 20,000 projects over 20 hosts with ping
// off, against the same process reading the project list and filling two plain trees with the same
// items (no store look-ups, no states): the first fill, when no project directory has been read yet,
// and a later full refresh, when the unchanged directories are not read again; and the periodic check
// without a change. BENCH_SMOKE=1 uses 200 projects.
#include "bench/support/BenchCompare.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "quillon/window/CQuillonDlg.h"
#include "quillon/window/CQuillonTabCtrl.h"
#include "quillon/window/CQuillonTreeCtrl.h"
#include "quillon/window/HostProbe.h"
#include "platform/ScriptedUserInterface.h"
#include "tests/support/InstallationBuilder.h"

#include <QApplication>
#include <QTreeWidget>

#include <chrono>
#include <cstdio>
#include <thread>
#include <filesystem>
#include <functional>
#include <string>

namespace {

constexpr int kHosts = 20;

class AnsweringProbe : public HostProbe {
public:
    std::vector<int> resolve(const std::vector<std::string>& hosts) override { return std::vector<int>(hosts.size()); }
    std::vector<int> ping(const std::vector<std::string>& hosts) override { return std::vector<int>(hosts.size()); }
};

std::string HostName(int index) {
    char name[16];
    std::snprintf(name, sizeof name, "HOST%02d", index);
    return name;
}

// project.dat written line by line in the store's own format, and the projects' directories.
void WriteAdministration(testsupport::InstallationBuilder& installation, int projects) {
    std::string text = "04n" + std::string(7 - std::to_string(projects).size(), '0') + std::to_string(projects) + "\n";
    for (int i = 1; i <= projects; ++i) {
        PRJ record;
        record.name = PadProjectName("Project " + std::to_string(i));
        record.host = HostName(i % kHosts);
        record.number = static_cast<uint32_t>(i);
        record.owner = 1;
        record.members.assign(4, 0);
        record.members[0] = 0x06; // bert and carla; anna owns every project
        text += FormatRecordLine(record, 1) + "\n";
        char entry[16];
        std::snprintf(entry, sizeof entry, "n%07u.prj", record.number);
        std::filesystem::create_directories(installation.nativeProjectRoot(record.host) + "/" + entry);
    }
    installation.writeAdminFile("project.dat", text);
}

// The baseline: the project list into two plain trees with the same items: a project with its path
// (empty until needed), its owner and its two other members.
void FillPlainTrees(QTreeWidget& hosts, QTreeWidget& projects) {
    hosts.clear();
    projects.clear();
    int count = 0;
    std::vector<PRJ> list;
    ltbpliC_new(kSlotAdministration, count, list, kPrjListAll, nullptr);
    std::vector<QTreeWidgetItem*> hostItems(kHosts);
    for (int i = 0; i < kHosts; ++i)
        hostItems[static_cast<size_t>(i)] = new QTreeWidgetItem(QStringList(QString::fromStdString(HostName(i))));
    auto projectItem = [](const PRJ& record) {
        auto* item = new QTreeWidgetItem(QStringList(QString::fromStdString(TrimProjectName(record.name))));
        new QTreeWidgetItem(item, QStringList(QString()));
        new QTreeWidgetItem(item, QStringList("anna"));
        new QTreeWidgetItem(item, QStringList("bert"));
        new QTreeWidgetItem(item, QStringList("carla"));
        return item;
    };
    QList<QTreeWidgetItem*> shown;
    for (const PRJ& record : list) {
        hostItems[record.number % kHosts]->addChild(projectItem(record));
        if (record.number % kHosts == 1)
            shown.append(projectItem(record));
    }
    hosts.addTopLevelItems(QList<QTreeWidgetItem*>(hostItems.begin(), hostItems.end()));
    projects.addTopLevelItems(shown);
}

struct Figures {
    double firstFill;
    double ours;
    double baseline;
    double check;
};

double Milliseconds(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

Figures Measure(int projects) {
    testsupport::InstallationBuilder installation("HOST00", "HOST01");
    for (int i = 1; i < kHosts; ++i)
        installation.addHost(HostName(i));
    installation.addUser("anna", "HOST00", 1, true).addUser("bert", "HOST01", 2).addUser("carla", "HOST01", 3);
    installation.loginAs("anna");
    WriteAdministration(installation, projects);
    // A directory changed within the last two seconds is read again at every look; the directories of
    // a working installation are older than that.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    lzinit(0);
    AnsweringProbe probe;
    CQuillonDlg::Options options;
    options.probe = &probe;
    options.registryKey = "QuillonBench";
    options.firstFillDelay = std::chrono::hours(1);
    options.checkInterval = std::chrono::hours(1);
    CQuillonDlg window(options);
    window.pingShared().pingAllowed = 0;
    window.resize(900, 700);
    window.show();
    QTreeWidget plainHosts;
    QTreeWidget plainProjects;
    double firstFill = Milliseconds([&] { window.fullRefresh("HOST01"); });
    // Five turns each: on a shared machine a single slow turn says more about the neighbours.
    auto [ours, baseline] = bench::BestOf(
        5, [] {}, [&] { window.fullRefresh("HOST01"); }, [&] { FillPlainTrees(plainHosts, plainProjects); });
    window.projectDatChanged();
    constexpr int kChecks = 20;
    double check = Milliseconds([&] {
                       for (int i = 0; i < kChecks; ++i)
                           window.periodicCheck(false);
                   }) /
                   kChecks;
    int shown = window.tab()->hostsTree()->topLevelItemCount();
    if (shown != kHosts)
        std::fprintf(stderr, "bench_window: %d hosts shown, %d expected\n", shown, kHosts);
    window.close();
    lzende();
    return {firstFill, ours, baseline, check};
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    platform::ScriptedUserInterface ui;
    platform::ScopedUserInterface scoped(ui);
    int small = bench::Smoke() ? 100 : 10000;
    Figures one = Measure(small);
    Figures two = Measure(2 * small);
    bench::Report("first fill, " + std::to_string(small) + " projects", one.firstFill, "list into plain trees",
                  one.baseline);
    bench::Report("full refresh, " + std::to_string(small) + " projects", one.ours, "list into plain trees",
                  one.baseline);
    bench::Report("full refresh, " + std::to_string(2 * small) + " projects", two.ours, "list into plain trees",
                  two.baseline);
    bench::Report("full refresh, twice the projects", two.ours, "once the projects", one.ours);
    // The same for the baseline: how far the machine itself is from linear on this run.
    bench::Report("plain trees, twice the projects", two.baseline, "once the projects", one.baseline);
    std::printf("periodic check without a change, %d projects: %.3f ms\n", small, one.check);
    return 0;
}
