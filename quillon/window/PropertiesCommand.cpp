// Properties of a host or a project: the size of its directory, summed with a progress window, in
// the properties dialog; the check-out record for what is checked out.
#include "TavCor_FileAccess20/NetworkAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "platform/ProductPath.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/SystemErrorText.h"
#include "quillon/window/CDlgProperties.h"
#include "quillon/window/CQuillonDlg.h"
#include "quillon/window/CQuillonTabCtrl.h"
#include "quillon/window/CQuillonTreeCtrl.h"
#include "quillon/window/HostCommandSupport.h"
#include "quillon/window/HostCommands.h"
#include "quillon/window/HostProbe.h"
#include "quillon/window/ItemData.h"
#include "quillon/window/SizeSum.h"
#include "quillon/window/WindowText.h"

#include <algorithm>

namespace {

// One megabyte is 1024 × 1024 bytes, so 3145728 bytes show as 3.0.
constexpr double kBytesPerMB = 1048576.0;

// Pings a host as Properties does; false after the socket error's text.
bool Answers(CQuillonDlg& window, const std::string& host) {
    // The probe takes a list of hosts and gives one result each; 0 means the host answered, any
    // other value is a socket error code whose text is shown.
    int result = window.probe().ping({host}).front();
    if (result == 0)
        return true;
    std::string reason = _WSAGetErrorString(result);
    MessageOutput(kMessageError, "%s", reason.c_str());
    return false;
}

SizeSum SumWithProgress(CQuillonDlg& window, const std::string& directory) {
    // SumSizes never sets a total, so the bar stays in the endless mode started here; the window
    // closes when this function returns, after the sum is complete.
    auto progress = platform::userInterface().openProgress(&window, kQuillonCaption);
    progress->setHeading(GetMessageText(111, 1010));
    progress->startEndless();
    return SumSizes(directory, "*.*", *progress);
}

PropertiesRecord Labels(uint32_t typeNumber) {
    PropertiesRecord record;
    record.caption = GetMessageText(1, 8);
    // The type label is message number typeNumber of group 1: 13 for a project, 14 for an
    // administration server, 16 for any other host.
    record.typeLabel = GetMessageText(1, typeNumber);
    record.nameLabel = GetMessageText(1, 12);
    record.pathLabel = GetMessageText(1, 9);
    record.infoLabel = GetMessageText(1, 10);
    record.infoWord1 = GetMessageText(1, 11);
    record.spaceLabel = GetMessageText(1, 17);
    return record;
}

void Show(CQuillonDlg& window, PropertiesRecord record, const SizeSum& sum) {
    // The file count is clamped into int range, so the -1 of a cancelled sum shows as 0 files
    // beside its 0 bytes.
    record.fileCount = static_cast<int>(std::clamp<int64_t>(sum.files, 0, INT32_MAX));
    record.sizeMB = static_cast<double>(sum.bytes) / kBytesPerMB;
    CDlgProperties dialog(record, &window);
    dialog.exec();
}

void ProjectProperties(CQuillonTreeCtrl& tree, QTreeWidgetItem* project) {
    CQuillonDlg& window = *tree.mainWindow();
    std::string path = ToCp1252(tree.projectPath(project));
    // An empty path shows system error text 3 and stops before any ping or sum.
    if (path.empty()) {
        std::string reason = SystemErrorText(3);
        MessageOutput(kMessageError, "%s", reason.c_str());
        return;
    }
    // A link project's files are in the directory its link file names, not in the link file.
    PRJ stored;
    std::string target;
    // The record is looked up by the padded display name; when the look-up or building the link's
    // directory fails, the tree's path is kept.
    if (get_project_info(PadProjectName(ToCp1252(project->text(0))), stored) == 0 && (stored.status() & kFlagLink) &&
        build_prj_dir(stored, target) == 0)
        path = target;
    // For a UNC path the server name between the leading two backslashes and the next one is
    // pinged first: \\srv\prj gives find = 5 and substr(2, 3) = "srv"; without a further backslash
    // the rest of the path is taken, and a server that does not answer ends the command.
    if (platform::IsUncPath(path)) {
        size_t end = path.find('\\', 2);
        if (!Answers(window, path.substr(2, end == std::string::npos ? end : end - 2)))
            return;
    }
    // The sum runs over the link's target when one was found, otherwise over the tree's path.
    SizeSum sum = SumWithProgress(window, path);
    PropertiesRecord record = Labels(13);
    record.name = ToCp1252(project->text(0));
    record.path = path;
    int64_t number = get_project_number(PadProjectName(record.name));
    // A negative project number, as a failed look-up gives, shows as 0.
    record.number = number < 0 ? 0 : static_cast<int>(number);
    Show(window, record, sum);
}

void HostProperties(CQuillonTreeCtrl& tree, QTreeWidgetItem* host) {
    CQuillonDlg& window = *tree.mainWindow();
    std::string name = ToCp1252(host->text(0));
    uint32_t typeNumber = CQuillonTreeCtrl::itemData(host) == HOST_ADMINSERVER ? 14 : 16;
    if (!Answers(window, name))
        return;
    // A host without projects gets a plain information message with a project count of 0; nothing
    // is summed.
    if (host->childCount() == 0) {
        std::string caption = GetMessageText(1, 8);
        std::string type = GetMessageText(1, typeNumber);
        std::string nameLabel = GetMessageText(1, 12);
        std::string projects = GetMessageText(1, 15);
        MessageOutput(kMessageInformation, "%s    %s\n\n%-10s%s\n\n%s %d", caption.c_str(), type.c_str(),
                      nameLabel.c_str(), name.c_str(), projects.c_str(), 0);
        return;
    }
    CQuillonTreeCtrl& hostsTree = *tree.tab()->hostsTree();
    // The host's directory is taken as the parent of its first project's path, so the sum covers
    // the folder that holds that project.
    std::string firstProject = ToCp1252(hostsTree.projectPath(host->child(0)));
    std::string directory(platform::ParentOf(firstProject));
    SizeSum sum = SumWithProgress(window, directory);
    PropertiesRecord record = Labels(typeNumber);
    record.infoWord2 = GetMessageText(1, 15);
    record.name = name;
    record.path = directory;
    // The item count is the host item's number of children, one per project shown under it.
    record.itemCount = host->childCount();
    Show(window, record, sum);
}

} // namespace

void PropertiesCommand(CQuillonTreeCtrl& tree, QTreeWidgetItem* item) {
    CQuillonTreeCtrl& hostsTree = *tree.tab()->hostsTree();
    // The projects tree's empty area stands for the current host, whose item counts its projects.
    if (!item)
        item = HostItemNamed(hostsTree, tree.tab()->currentHost());
    // No item is also reached when the current host has no item in the hosts tree.
    if (!item) {
        platform::userInterface().beep(platform::Icon::Warning);
        return;
    }
    // Normal and in-use projects and the two server kinds get sizes; checked-out hosts show their
    // check-out record by host name, locked or blocked projects by project path; any other state
    // only beeps.
    switch (CQuillonTreeCtrl::itemData(item)) {
    case PRJ_NORMAL:
    case PRJ_INUSE:
        ProjectProperties(tree, item);
        break;
    case HOST_DATASERVER:
    case HOST_ADMINSERVER:
        HostProperties(tree, item);
        break;
    case HOST_CHECKEDOUT:
    case HOST_ADMIN_CHECKEDOUT:
        DisplayCheckoutInfo(ToCp1252(item->text(0)));
        break;
    case PRJ_LOCKED:
    case PRJ_BLOCKED:
        DisplayCheckoutInfo(ToCp1252(tree.projectPath(item)));
        break;
    default:
        platform::userInterface().beep(platform::Icon::Warning);
        break;
    }
}
