// The network identity of the installation written into every project, and the compression of the
// attribute database.
#include "HostOrder.h"
#include "Report.h"

#include "platform/Encoding.h"
#include "quillon/admin/Reorganisation.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/NetIdentity.h"
#include "TavCor_FileAccess20/NetworkAccess.h"
#include "TavCor_FileAccess20/ProjectAttributes.h"
#include "TavCor_FileAccess20/ProjectStore.h"

#include <algorithm>
#include <vector>

namespace {

bool HostLess(const PRJ& a, const PRJ& b) {
    return std::lexicographical_compare(a.host.begin(), a.host.end(), b.host.begin(), b.host.end(), [](char x, char y) {
        return platform::UpperCp1252(static_cast<unsigned char>(x)) <
               platform::UpperCp1252(static_cast<unsigned char>(y));
    });
}

} // namespace

// The sort is stable, so projects of one host keep their list order, and all projects of a host
// end up next to each other. The loop below relies on this grouping to decide reachability once
// per host.
void SortByHost(std::vector<PRJ>& list) {
    std::stable_sort(list.begin(), list.end(), HostLess);
}

int WriteNetworkIdentity(Console* console) {
    uint32_t identity = get_PRJTavNetID();
    // An identity of 0 means none is set. A networked installation makes a new one with
    // NetID_Make, and a stand-alone installation takes 1. The identity is saved before any project
    // is written, so a failed save returns -1 with no project touched.
    if (identity == 0) {
        identity = lfnetg() != 0 ? NetID_Make() : 1;
        Progress(console, "TavNetID is not initialized -> new TavNetID is %x\n", identity);
        if (NetID_Save(identity) != 0)
            return -1;
    }
    Progress(console, "Writing TavNetID to all projects ...\n");
    int count = 0;
    std::vector<PRJ> list;
    if (ltbpliC_new(kSlotAdministration, count, list, kPrjListAll, nullptr) != 0) {
        Failure("Can't make project list.\n");
        return -1;
    }
    SortByHost(list);
    // Points into `list`, which the loop never changes. Hosts that differ only in case count as
    // one, the same way HostLess orders them.
    const std::string* currentHost = nullptr;
    bool hostReachable = false;
    for (const PRJ& record : list) {
        // Records without a number, and records flagged locked or moved out, are never written.
        if (record.number == 0 || (record.status() & (kFlagLocked | kFlagMovedOut)))
            continue;
        std::string directory;
        // The first qualifying record of each host decides for the whole host. If its directory
        // cannot be built, every later record of that host is skipped without a report.
        if (!currentHost || !platform::EqualsNoCase(*currentHost, record.host)) {
            currentHost = &record.host;
            hostReachable = build_prj_dir(record, directory) == 0;
        }
        if (!hostReachable)
            continue;
        Progress(console, "\t<%s>\n", record.name.c_str());
        // The path is built again for every record, because the reachability test above only ran
        // for the host's first record.
        if (build_prj_dir(record, directory) != 0) {
            Failure("Can't make path to project <%s>\n", record.name.c_str());
            continue;
        }
        if (lfinipC(kSlotProjectDir2, directory) != 0 || ldirexC(kSlotProjectDir2) != 0) {
            Failure("Can't access path to project:\n\t<%s>\n", directory.c_str());
            continue;
        }
        // A project that already holds this identity and record is left untouched: rewriting a file
        // costs a flush to the disk on most file systems.
        PRJ stored;
        uint32_t storedIdentity = 0;
        if (NetID_ReadPrjInfo(kSlotProjectDir2, stored, storedIdentity) == 0 && storedIdentity == identity &&
            stored == record)
            continue;
        if (NetID_WritePrjInfo(kSlotProjectDir2, record, identity) != 0)
            Failure("Can't store PrjInfo for project:\n\t<%s>\n", directory.c_str());
    }
    Progress(console, "... finished\n");
    // Returns 0 even when some projects failed; those failures are reported one by one through
    // Failure.
    return 0;
}

int CompressAttributes(Console* console) {
    Progress(console, "Compress Project Attributes ...");
    TC_ProjectAttributes attributes(kSlotAdministration);
    // When the database cannot be opened nothing is compressed, and the result is still 0.
    if (attributes.isOpen())
        attributes.compressDatabase();
    return 0;
}
