// Adding and removing data hosts: their lines in data.cfg and project.dat, and the registration of a
// new host's projects. Every file is written beside itself and renamed into place, so a failure
// leaves the old file whole.
#include "quillon/checkout/HostCheckout.h"

#include "TavCor_FileAccess20/AdminLines.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/NetworkAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "TavCor_FileAccess20/TextFiles.h"
#include "TavCor_UtilityLanguage10/UtilityLanguage.h"
#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "quillon/admin/MaintenanceHold.h"
#include "quillon/admin/Reorganisation.h"
#include "quillon/app/AdminServer.h"
#include "quillon/app/InstallationPaths.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/checkout/src/CheckoutPlaces.h"
#include "quillon/checkout/src/CheckoutSupport.h"

#include <atomic>

namespace {

// Keeps the data-host lines in the administration's data.cfg and the host lines in project.dat,
// and sets up a new data host's project root and its project.srv. The file-level functions read a
// whole text file, change it in memory and hand the result to store::ReplaceTextFile.
// RegisterDataServer reorganises the host under a MaintenanceHold and then raises this flag. The
// flag is raised even if writing project.srv fails afterwards. TakeDataServerRefresh reads the
// flag and clears it.
std::atomic<bool> g_dataServerRefresh{false};

std::string AdministrationFile(std::string_view name) {
    std::string directory;
    GetAdministrationDirectory(directory);
    return platform::JoinPath(directory, name);
}

// "\\HOST\rest" into the host and "\rest" (empty when there is none); false for anything else.
bool SplitUncPath(std::string_view path, std::string& host, std::string& rest) {
    if (path.size() < 3 || path.substr(0, 2) != "\\\\")
        return false;
    std::string_view tail = path.substr(2);
    size_t slash = tail.find('\\');
    host = std::string(tail.substr(0, slash));
    rest = slash == std::string_view::npos ? std::string() : std::string(tail.substr(slash));
    while (rest == "\\" || (rest.size() > 1 && rest.back() == '\\'))
        rest.pop_back();
    return !host.empty() && host.size() <= kHostNameLengthLimit;
}

// The project root of a share given as "\\HOST\share..." or as a share path of `host`.
std::string ProjectRoot(std::string_view host, std::string_view sharePath) {
    // Example: host "HOST" and share "data" give "\\HOST\data". After lfslash_cut, "\prj" is
    // appended. A share path that is already UNC is used as it stands, and the host is ignored.
    std::string root = sharePath.substr(0, 2) == "\\\\" ? std::string(sharePath) : "\\\\" + std::string(host);
    if (sharePath.substr(0, 2) != "\\\\" && !sharePath.empty())
        root += sharePath.front() == '\\' ? std::string(sharePath) : "\\" + std::string(sharePath);
    lfslash_cut(root);
    return root + "\\prj";
}

std::string ServerFile(std::string_view host, std::string_view sharePath) {
    return platform::JoinPath(ProjectRoot(host, sharePath), "project.srv");
}

} // namespace

int RemoveHostRecords(std::string_view host) {
    // Nothing is read or written while the hold cannot be taken, and 0 is returned.
    MaintenanceHold hold;
    if (hold.result() != 0)
        return 0;
    std::string path = lffnamC_new(kSlotAdministration, "project.dat");
    auto text = store::ReadTextFile(path);
    if (!text) {
        ReportFileFailure(4, path);
        return 0;
    }
    std::string tag = HostTag(host);
    std::string kept;
    kept.reserve(text->size());
    // Each line keeps its own '\n', so the kept lines join back unchanged. The last line may have
    // no line feed. The first line is always kept, whatever LineOfHost says of it.
    for (size_t start = 0, index = 0; start < text->size(); ++index) {
        size_t end = text->find('\n', start);
        end = end == std::string::npos ? text->size() : end + 1;
        std::string_view line = std::string_view(*text).substr(start, end - start);
        if (index == 0 || !LineOfHost(line, tag))
            kept += line;
        start = end;
    }
    // The slot's handles on project.dat are closed before the file is replaced. Afterwards the
    // slot is reopened at the administration directory and the project list cache is dropped.
    close_prj_info_handle(kSlotAdministration);
    if (!store::ReplaceTextFile(path, kept)) {
        std::string first = ll_getTextZeile(1500098, 1, 256, "");
        std::string second = ll_getTextZeile(2500482, 1, 256, "");
        MessageOutput(kMessageWarning, "%s (project.dat).\n\r%s", first.c_str(), second.c_str());
        return 0;
    }
    std::string directory;
    if (GetAdministrationDirectory(directory))
        lfinipC(kSlotAdministration, directory);
    UnCachPrjList();
    return 1;
}

int RegisterDataServer(std::string_view sharePath, std::string_view hostUnc) {
    std::string host(hostUnc);
    // Leading backslashes are stripped, so both "\\HOST" and "HOST" give "HOST". A value made only
    // of backslashes is rejected.
    while (!host.empty() && host.front() == '\\')
        host.erase(host.begin());
    if (host.empty())
        return 0;
    // A new data host may have no project root yet: it is made, never through a link planted there.
    std::string root = ProjectRoot(host, sharePath);
    // A root that exists already is accepted. Any other failure to create it is reported as
    // numbered message 3/4.
    if (!platform::CreateDirectory(root) && platform::GetLastError() != platform::kErrorAlreadyExists) {
        ReportFileFailure(4, root);
        return 0;
    }
    {
        MaintenanceHold hold;
        if (hold.result() != 0)
            return 0;
        // The hold is released at the end of this block, before project.srv is written.
        HostReorganisation(host);
    }
    g_dataServerRefresh = true;
    std::string server;
    GetAdminServer(nullptr, server);
    std::string file = ServerFile(host, sharePath);
    if (!store::ReplaceTextFile(file, server)) {
        ReportFileFailure(1, file);
        return 0;
    }
    return 1;
}

bool TakeDataServerRefresh() {
    // exchange clears the flag as it reads it. Each time the flag is raised, only one call sees
    // true.
    return g_dataServerRefresh.exchange(false);
}

int AddDataHost(std::string_view uncPath) {
    std::string host, sharePath;
    if (!SplitUncPath(uncPath, host, sharePath))
        return 0;
    std::string path = AdministrationFile("data.cfg");
    auto text = store::ReadTextFile(path);
    if (!text) {
        ReportFileFailure(1, path);
        return 0;
    }
    // A host that already has a non-empty share path is refused, with a beep and the existing
    // share path shown in message 1015/4124. data.cfg is left untouched.
    if (auto share = FindHostSharePath(*text, host); share && !share->empty()) {
        platform::userInterface().beep(platform::Icon::Error);
        ErrorBox(GetMessageText(1015, 4124, *share));
        return 0;
    }
    // A file whose last line lacks a line feed gets one, so the new line does not join onto it.
    if (!text->empty() && text->back() != '\n')
        *text += '\n';
    *text += FormatDataCfgLine(host, sharePath) + "\n";
    if (!store::ReplaceTextFile(path, *text)) {
        ReportFileFailure(1, path);
        return 0;
    }
    return 1;
}

int RemoveDataHost(std::string_view host) {
    std::string path = AdministrationFile("data.cfg");
    auto text = store::ReadTextFile(path);
    if (!text) {
        ReportFileFailure(1, path);
        return 0;
    }
    // The share path is looked up before the host's lines are removed. It is needed afterwards to
    // find the host's project.srv.
    auto share = FindHostSharePath(*text, host);
    if (!store::ReplaceTextFile(path, WithoutHostLines(*text, host))) {
        ReportFileFailure(1, path);
        return 0;
    }
    if (share && !share->empty()) {
        std::string serverFile = ServerFile(host, *share);
        // The server file is only deleted when it exists, and a missing file is not reported.
        if (platform::FileExists(serverFile))
            DeleteCheckoutFile(serverFile, false);
    }
    return 1;
}
