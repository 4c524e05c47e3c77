// Building the work lists of the bulk operations.
#include "veskadel/src/WorkList.h"

#include "platform/LastError.h"
#include "veskadel/src/TraceLog.h"
#include "veskadel/src/UserHostTable.h"

namespace veskadel {

void addItemOnPol(WorkList& list, std::string path, std::string additionalInfo) {
    Trace("Entering addItemOnPol:%s\n", path.c_str());
    Trace("Processing addItemOnPol: Add entry: Path=%s additionalInfo=%s\n", path.c_str(), additionalInfo.c_str());
    // New items start not done and with no error text. The path and info are moved in.
    list.push_back({false, std::move(path), {}, std::move(additionalInfo)});
    Trace("Leaving addItemOnPol:%d\n", 0);
}

int buildUsrLocalList(std::string_view root, WorkList& list) {
    const std::string rootText(root);
    Trace("Entering buildUsrLocalList: %s,%lx\n", rootText.c_str(), TraceHandle(&list));
    UserHostTable table;
    // Without any user the data.cfg file is never read, so the user.cfg result is returned: -1 for
    // no file, 0 for a file without usable lines.
    int result = readFilenameText_parseUserCfgLines_pushUser__OrDoNothing(root, table);
    if (!table.empty()) {
        // This result replaces the user.cfg one. A data.cfg failure such as -11 still leaves the
        // users read so far in the table, and they are listed below.
        result = readFilenameText_parseDataCfgLines_updateHost__OrDoNothing(root, table);
        Trace("Processing buildUsrLocalList: %d\n", static_cast<int>(table.size()));
        for (const UhsEntry& entry : table) {
            // Host-only entries that data.cfg added have no user directory.
            if (entry.name.empty())
                continue;
            WorkItem item{false, buildUserPathFromUhs(entry), {}, entry.name};
            Trace("Processing buildUsrLocalList: Add entry: Path=%s additionalInfo=%s\n", item.path.c_str(),
                  item.additionalInfo.c_str());
            list.push_back(std::move(item));
        }
    }
    Trace("Leaving buildUsrLocalList: %d,%d\n", result, static_cast<int>(list.size()));
    return result;
}

int inDirDoOnDir(std::string_view directory, std::string_view pattern, uint32_t mask,
                 const std::function<void(const platform::FileInfo&)>& onEntry) {
    const std::string directoryText(directory);
    const std::string patternText(pattern);
    Trace("Entering inDirDoOnDir:%s,%s,%d,%lx\n", directoryText.c_str(), patternText.c_str(), static_cast<int>(mask),
          TraceHandle(&onEntry));
    // The directory is joined directly to the pattern, so it must end with a backslash.
    const std::string search = directoryText + patternText;
    Trace("Processing inDirDoOnDir: FindFirstFile %s\n", search.c_str());
    platform::FileInfo entry;
    auto handle = platform::FileSearch::first(search, entry);
    int result = 0;
    if (!handle) {
        Trace("Processing inDirDoOnDir: Invalid file handle. Error is %u\n", platform::GetLastError());
        result = -1;
    } else {
        // The entry returned by first() is handled before next() is called. The do-while is what
        // keeps the first match from being lost.
        do {
            Trace("Processing inDirDoOnDir: FoundFile:%s\n", entry.name.c_str());
            // One matching bit of the mask is enough.
            if (entry.attributes & mask)
                onEntry(entry);
        } while (handle->next(entry));
        // Ending on anything other than no-more-files counts as a failure, though entries already
        // passed to onEntry stay handled.
        if (platform::GetLastError() != platform::kErrorNoMoreFiles) {
            Trace("Processing inDirDoOnDir: FindNextFile error. Error is %u\n", platform::GetLastError());
            result = -1;
        }
    }
    Trace("Leaving inDirDoOnDir:%s,%s,%d,%lx\n", directoryText.c_str(), patternText.c_str(), result,
          TraceHandle(&onEntry));
    return result;
}

void appendPrjListFromDirectory(std::string_view directory, std::string_view info, WorkList& list) {
    const std::string directoryText(directory);
    const std::string infoText(info);
    Trace("Entering appendPrjListFromDirectory:%s,%s,%lx\n", directoryText.c_str(), infoText.c_str(),
          TraceHandle(&list));
    // Only directory entries are offered. The result is only traced, so a failed listing just adds
    // nothing.
    const int result =
        inDirDoOnDir(directory, "*.prj", platform::kAttributeDirectory, [&](const platform::FileInfo& found) {
            // A symbolic link standing among the projects is no project: what lies below it is elsewhere.
            if (!platform::IsSymbolicLink(directoryText + found.name))
                addItemOnPol(list, directoryText + found.name + "\\", infoText);
        });
    Trace("Leaving appendPrjListFromDirectory:%s,%d\n", directoryText.c_str(), result);
}

} // namespace veskadel
