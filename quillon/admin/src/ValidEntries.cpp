// Checking the records against the directories: records whose directory or link is gone are
// removed (a moved-out project is kept while its host is away), reachable ones get their creation
// time and data version repaired.
#include "RegisterContext.h"
#include "Report.h"

#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/ProductPath.h"
#include "quillon/admin/Reorganisation.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/NetIdentity.h"
#include "TavCor_FileAccess20/NetworkAccess.h"
#include "TavCor_FileAccess20/ProjectAttributes.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "TavCor_FileAccess20/RecordSlots.h"

#include <cstdio>
#include <set>

namespace {

// State shared by the CheckRecord calls of one run. `attributes` points at an object local to
// CheckRecords and is valid only during its loop. An `identity` of 0 means the project info is
// never written to the project directory.
struct CheckRun {
    Console* console = nullptr;
    bool cleanup = false; ///< the one-host form: check-out files go, moved-out records too
    int handle = -1;
    uint32_t identity = 0;
    TC_ProjectAttributes* attributes = nullptr;
};

// The positive number of the directory's "version.txt"; 0 when there is none.
int VersionOfDirectory(const std::string& directory) {
    auto file = platform::File::openNoFollow(platform::JoinPath(directory, "version.txt"), platform::Access::Read,
                                             platform::ShareMode::ShareAll);
    if (!file)
        return 0;
    // The buffer starts zeroed and at most 31 bytes are read, so sscanf always sees a terminated
    // text. For example, "12\n" gives 12, while "-3", "abc" or an empty file give 0.
    char text[32] = {};
    int64_t got = file->read(text, sizeof text - 1);
    int value = 0;
    if (got <= 0 || std::sscanf(text, "%d", &value) != 1)
        return 0;
    return value > 0 ? value : 0;
}

// Rewrites the slot with no record. Attributes are deleted only when that rewrite succeeded and
// the attribute store is open.
void RemoveRecord(CheckRun& run, int position, const PRJ& record) {
    if (rewrite_prj_record(run.handle, position, record.name, std::nullopt) != 0)
        return;
    if (run.attributes && run.attributes->isOpen())
        run.attributes->deleteAttributesByProject(record.number);
}

// Deletes the check-out file of a project directory ("<entry>.out") from the administration.
void DeleteProjectCheckoutFile(const std::string& entryPath) {
    std::string name(platform::NameOf(entryPath));
    // The extension is cut at the last dot: "P001.prj" becomes "P001.out". With no dot, rfind
    // gives npos and the whole name is kept, giving "<name>.out".
    size_t dot = name.rfind('.');
    std::string file = lffnamC_new(kSlotAdministration, name.substr(0, dot) + ".out");
    uint32_t attributes = platform::GetFileAttributes(file);
    if (attributes == platform::kInvalidAttributes)
        return;
    // The read-only bit is cleared before the delete; when the file does not exist, nothing is
    // touched.
    platform::SetFileAttributes(file, attributes & ~platform::kAttributeReadOnly);
    platform::DeleteFile(file);
}

// The record is taken by value, so its repaired fields are changed locally and written back only
// when something changed.
void CheckRecord(CheckRun& run, int position, PRJ record) {
    Progress(run.console, "\t<%s> on host <%s>\n", record.name.c_str(), record.host.c_str());
    std::string entry;
    if (make_prj_dir(record, entry) != 0) {
        Failure("Can't build project path\n");
        return;
    }
    std::string directory = entry;
    if (record.status() & kFlagLink) {
        std::string target;
        int link = resolve_prj_link(entry, target);
        // -2 means the link is invalid: the link file is deleted, and the record is removed only
        // if that deletion succeeded.
        if (link == -2) {
            bool deleted = platform::DeleteFile(entry);
            Progress(run.console, "Invalid link %sremoved\n\t<%s>\n", deleted ? "" : "can not be ", entry.c_str());
            if (deleted) {
                RemoveRecord(run, position, record);
                Progress(run.console, "Project removed from administration\n\t<%s>\n", record.name.c_str());
            }
            return;
        }
        // -1 leaves the record in place after a failure message. Only 0 redirects the check to the
        // link's target; any other value keeps checking the entry path itself.
        if (link == -1) {
            Failure("Can't access path <%s>\n\t to project <%s>\n", entry.c_str(), record.name.c_str());
            return;
        }
        if (link == 0)
            directory = target;
    }
    // In the one-host form, the check-out file goes as soon as the directory is unreachable, even
    // when the record is then kept.
    if (lzcheck_path(directory) < 0) {
        if (run.cleanup)
            DeleteProjectCheckoutFile(entry);
        std::string parent(platform::ParentOf(directory));
        // If the parent is not confirmed reachable (result other than 1), only a failure is shown
        // and the record stays. A moved-out record is kept only in the all-hosts form; the
        // one-host form removes it.
        if (lzcheck_path(parent) != 1) {
            Failure("Can't access path <%s>\n\t to project <%s>\n", directory.c_str(), record.name.c_str());
        } else if (!run.cleanup && (record.status() & kFlagMovedOut)) {
            Progress(run.console, "\t\tproject is moved out.\n");
        } else {
            RemoveRecord(run, position, record);
            Progress(run.console, "\t\tdirectory doesn't exist -> project removed from administration.\n");
        }
        return;
    }
    bool changed = false;
    // A negative creation time is reset to 0.
    if (record.created < 0) {
        record.created = 0;
        changed = true;
    }
    // The data version field holds two digits.
    int version = VersionOfDirectory(directory);
    // Only versions 1 to 99 are taken. For example, "7" over a stored 5 sets 7, while "123" is
    // ignored.
    if (version > 0 && version <= 99 && version != record.dataVersion) {
        record.dataVersion = static_cast<uint8_t>(version);
        changed = true;
    }
    if (!changed)
        return;
    // The project info is written only when the rewrite succeeded, an identity is known, and the
    // slot could be set to the directory.
    if (rewrite_prj_record(run.handle, position, record.name, record) == 0 && run.identity != 0 &&
        lfinipC(kSlotProjectDir2, directory) == 0)
        NetID_WritePrjInfo(kSlotProjectDir2, record, run.identity);
}

// Runs the record check over the records of one host, or of all hosts when `host` is empty.
int CheckRecords(Console* console, std::string_view host, const std::vector<std::pair<int, PRJ>>& records) {
    // Returns -1 when the administration cannot be opened for writing; otherwise it returns 0,
    // whatever the single records showed.
    CheckRun run;
    run.console = console;
    run.cleanup = !host.empty();
    run.identity = get_PRJTavNetID();
    run.handle = open_prj_info(kSlotAdministration, kPrjOpenReadWrite);
    if (run.handle < 0)
        return -1;
    TC_ProjectAttributes attributes(kSlotAdministration);
    run.attributes = &attributes;
    for (const auto& [position, record] : records) {
        if (record.number == 0)
            continue;
        // In the one-host form, hosts are compared without regard to case, and records of other
        // hosts are skipped.
        if (run.cleanup && !platform::EqualsNoCase(record.host, host))
            continue;
        CheckRecord(run, position, record);
    }
    // The administration is closed after the loop, whether or not records were rewritten.
    close_prj_info(run.handle);
    UnCachPrjList();
    return 0;
}

} // namespace

// Returns -1 when the host list or the slot list cannot be made; otherwise it returns the result
// of the all-hosts check.
int CheckValidEntries(Console* console) {
    Progress(console, "Check project administration for valid entries ...\n");
    bool ok = false;
    std::vector<std::string> hosts = InstallationHostList(ok);
    if (!ok)
        return -1;
    Progress(console, "Search for hosts ...  %d found\n", static_cast<int>(hosts.size()));
    std::vector<std::pair<int, PRJ>> records;
    if (list_prj_slots(kSlotAdministration, records) != 0) {
        Failure("Can't make project list.\n");
        return -1;
    }
    Progress(console, "%d projects found\n", static_cast<int>(records.size()));
    // Unknown hosts are looked for only when lfnetg() is non-zero. Both sides are compared through
    // ProjectNameKey, and `reported` makes each unknown host appear once, however many records
    // name it.
    if (lfnetg() != 0) {
        std::set<std::string> known;
        for (const std::string& host : hosts)
            known.insert(ProjectNameKey(host));
        std::set<std::string> reported;
        for (const auto& [position, record] : records) {
            std::string key = ProjectNameKey(record.host);
            if (record.number != 0 && !known.count(key) && reported.insert(key).second)
                Failure("Unkown host <%s> in project administration\n", record.host.c_str());
        }
    }
    // An empty host selects the all-hosts form: no check-out files are deleted, and moved-out
    // records are kept.
    return CheckRecords(console, {}, records);
}

int HostCleanup(std::string_view host) {
    std::vector<std::pair<int, PRJ>> records;
    // An empty host is refused with the same message as a failed slot list, since an empty host
    // would select the all-hosts form.
    if (host.empty() || list_prj_slots(kSlotAdministration, records) != 0) {
        Failure("Can't make project list.\n");
        return -1;
    }
    return CheckRecords(nullptr, host, records);
}

int HostReorganisation(std::string_view host) {
    if (host.empty())
        return -1;
    // The steps run in this order: the cached list is dropped, HostScan runs with 1 and then 2,
    // and finally the host's records are cleaned up.
    UnCachPrjList();
    HostScan(nullptr, host, 1);
    HostScan(nullptr, host, 2);
    return HostCleanup(host);
}
