// -info: one information text with the project's facts.
#include "quillon/app/ProjectInfoCommand.h"

#include "TavCor_UtilityGeneral10/UtilityGeneral.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/ProjectCommandSupport.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/NetworkAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "TavCor_FileAccess20/Users.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace {

constexpr const char* kUnknown = " < unknown > ";

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// vsnprintf cuts anything beyond 511 characters and always ends the buffer, so the returned text
// is at most 511 characters long.
std::string Printf(const char* format, ...) {
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    return buffer;
}

// A creation time of 0, or one that cannot be converted to local time, shows as unknown. tm_mon
// counts from 0 and tm_year from 1900, so tm_mon 2 and tm_year 126 give month 3 of 2026.
std::string BeginText(int32_t created) {
    if (created == 0)
        return kUnknown;
    std::time_t time = created;
    std::tm local{};
    if (!localtime_r(&time, &local))
        return kUnknown;
    return kgdate(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
}

} // namespace

std::string FormatProjectInfo(const PRJ& record, const ProjectInfoFacts& facts) {
    std::string number;
    // A number above kMaxProjectNumber leaves the field empty; otherwise "%.7u" pads to seven
    // digits, so 42 shows as "n0000042".
    if (record.number <= kMaxProjectNumber)
        number = Printf("n%.7u", record.number);
    std::string text = "PrjName\t : " + ShownName(record.name) + "\n";
    text += "PrjNumber : " + number + "\n";
    text += "PrjBegin\t : " + BeginText(record.created) + "\n";
    // The key is zero-padded to ten digits, so 1234 shows as "0000001234".
    text += Printf("PrjDBkey\t : %.10lu\n", static_cast<unsigned long>(record.dbKey));
    if (facts.networked)
        text += "PrjHost\t : " + record.host + "\n";
    if (!facts.linkDirectory.empty())
        text += "PrjLink\t : " + facts.linkDirectory + "\n";
    text += "PrjPath\t : " + (facts.entryDirectory.empty() ? std::string(kUnknown) : facts.entryDirectory) + "\n";
    // sizeKiB is divided by 1024 to give MByte, so 2048 KiB shows as "2.000", right-aligned in
    // twelve places.
    text += "PrjSize\t : " + (facts.sizeKnown ? Printf("%12.3lf MByte", facts.sizeKiB / 1024.0) : kUnknown) + "\n";
    if (facts.networked) {
        text += "PrjOwner\t : " + facts.ownerName + "\n";
        text += "PrjMembers:  ";
        // Names are cut to eight characters and padded to ten, five to a line; after each fifth
        // name the next line starts indented by two spaces.
        int onLine = 0;
        for (const std::string& member : facts.memberNames) {
            text += Printf("%-10.8s", member.c_str());
            if (++onLine == 5) {
                text += "\n  ";
                onLine = 0;
            }
        }
        text += "\n";
    }
    return text;
}

int ProjectInfo(std::string_view name) {
    PRJ record;
    int result = get_project_info(name, record);
    if (result != 0) {
        MessageOutput(kMessageWarning, "No access to project <%s>\n", ShownName(name).c_str());
        return result;
    }
    ProjectInfoFacts facts;
    facts.networked = lfnetg() != 0;
    std::string entry, real;
    // When make_prj_dir fails, entry stays empty, so neither path nor link is shown, and the size
    // stays unknown.
    if (make_prj_dir(record, entry) == 0) {
        facts.entryDirectory = entry;
        // The link bit (0x20) added to the flag's base 0x20 carries out of it: a clear 0x20 is a link.
        bool link = (record.flag & 0x20) == 0;
        if (build_prj_dir(record, real) != 0)
            real.clear();
        // Project number 0 is never reported as a link.
        if (link && record.number != 0 && !real.empty())
            facts.linkDirectory = real;
    }
    // A link's entry is a file: its size is that of the directory it stands for.
    std::string measured = !facts.linkDirectory.empty() ? facts.linkDirectory : entry;
    if (!measured.empty()) {
        lfslash_cat(measured);
        // The size counts as known only when the slot opens and ldirleC succeeds; the && reads the
        // size only after the open worked.
        facts.sizeKnown = lfinipC(kSlotProjectDir, measured) == 0 && ldirleC(kSlotProjectDir, 1, facts.sizeKiB) == 0;
    }
    if (facts.networked) {
        facts.ownerName = lzugnaC(record.owner);
        // Each user container covers 32 user numbers, so 3 containers give users 1 to 96. The
        // owner is skipped here because it has its own line.
        uint32_t users = 32u * static_cast<uint32_t>(lzuGetCountOfUserContainers());
        for (uint32_t user = 1; user <= users; ++user)
            if (user != record.owner && record.isMember(user))
                facts.memberNames.push_back(lzugnaC(user));
    }
    // Once the record is found the result is 0, even when path or size are shown as unknown.
    MessageOutput(kMessageInformation, "%s", FormatProjectInfo(record, facts).c_str());
    return 0;
}
