// Carrying the offline names of number-named projects into the central administration.
#include "quillon/checkout/src/OfflineNames.h"

#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "platform/Encoding.h"
#include "quillon/admin/ProjectEntryName.h"
#include "quillon/checkout/src/CheckoutSupport.h"

namespace {

// The result of ltbpreC that the rename loop treats as a name already held by another record.
constexpr int kNameTaken = -4;

// A record counts when its number is nonzero, `kFlagByName` is clear and its host matches without
// case.
bool IsNumberNamedOf(const PRJ& record, std::string_view host) {
    return record.number != 0 && !(record.status() & kFlagByName) && platform::EqualsNoCase(record.host, host);
}

} // namespace

std::vector<PRJ> NumberNamedRecords(std::string_view host) {
    std::vector<PRJ> records;
    int count = 0;
    // A read failure is reported and yields an empty list, which looks the same as a host without
    // such records.
    if (ltbpliC_new(kSlotAdministration, count, records, kPrjListAll, nullptr) != 0) {
        ReportFileFailure(1, lfinigC(kSlotAdministration) + "project.dat");
        return {};
    }
    std::erase_if(records, [&](const PRJ& record) { return !IsNumberNamedOf(record, host); });
    return records;
}

std::map<std::string, std::string> CarryOfflineNames(const std::vector<PRJ>& offline, std::string_view host) {
    std::map<std::string, std::string> renamed;
    for (const PRJ& record : offline) {
        // The central record is found by number. It is skipped when it is missing or no longer a
        // number-named record of this host.
        PRJ central;
        if (get_PrjInfo_by_number(record.number, central) != 0 || !IsNumberNamedOf(central, host))
            continue; // registered afresh under another number, or gone
        std::string from = TrimProjectName(central.name);
        std::string to = TrimProjectName(record.name);
        if (from == to)
            continue;
        int result = ltbpreC(kSlotAdministration, from, to);
        // Retries the rename only while MarkNameAsTaken succeeds. When that fails, `result` stays
        // -4 and the rename is reported.
        while (result == kNameTaken && MarkNameAsTaken(to))
            result = ltbpreC(kSlotAdministration, from, to);
        if (result != 0) {
            ErrorBox("Unable to rename project \"" + from + "\" to \"" + TrimProjectName(record.name) + "\"!");
            continue;
        }
        // Keys and values are trimmed names, so an unchanged name never appears.
        renamed[from] = to;
    }
    return renamed;
}
