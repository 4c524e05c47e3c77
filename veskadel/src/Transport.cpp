// The exports that transport and remove user and project data on every user or project directory of
// an installation, and the switch of their trace log.
#include "veskadel/veskadel.h"

#include "veskadel/src/BulkOperation.h"
#include "veskadel/src/ExportGuard.h"
#include "veskadel/src/TraceLog.h"
#include "veskadel/src/UserHostTable.h"
#include "veskadel/src/WorkList.h"

#include "platform/LastError.h"

#include <initializer_list>

namespace {

using namespace veskadel;

// Null texts are traced and shown in the dialog as "", while the paths that matter are refused
// separately by Refused().
const char* TextOrEmpty(const char* text) {
    return text ? text : "";
}

/// A missing root, source or relative path is refused: read as "" it would aim the operation at the
/// working directory or at whole user and project directories.
bool Refused(std::initializer_list<const char*> arguments) {
    // Every listed argument is checked. The first null one sets the last error to invalid
    // parameter and stops the check. An empty list is never refused.
    for (const char* argument : arguments)
        if (!argument) {
            platform::SetLastError(platform::kErrorInvalidParameter);
            return true;
        }
    return false;
}

// A null caption, heading or trailer is not refused: it simply shows as empty text.
BulkDialog DialogOf(void* owner, const char* caption, const char* heading, const char* trailer) {
    return {owner, TextOrEmpty(caption), TextOrEmpty(heading), TextOrEmpty(trailer)};
}

} // namespace

extern "C" {

VESKADEL_EXPORT int transportFiles(const char* sourceDir, const char* root, void* ownerWindow, const char* caption,
                                   const char* heading, const char* trailer) {
    return Guarded(0, [&] {
        // Traced before the arguments are checked, so a call with a null path still leaves an
        // "Entering" line, showing that path as empty.
        Trace("Entering transportFiles:%s,%s,%lx,%s,%s,%s\n", TextOrEmpty(sourceDir), TextOrEmpty(root),
              TraceHandle(ownerWindow), TextOrEmpty(caption), TextOrEmpty(heading), TextOrEmpty(trailer));
        WorkList list;
        // On refusal the list stays empty. The bulk loop still runs over it, and the last error
        // stays invalid parameter.
        if (!Refused({sourceDir, root}))
            buildUsrLocalList(root, list);
        // The count is of the user directories found below the root, traced before any of them is
        // processed.
        Trace("Processing transportFiles:%d\n", static_cast<int>(list.size()));
        const BulkDialog dialog = DialogOf(ownerWindow, caption, heading, trailer);
        const std::string source = TextOrEmpty(sourceDir);
        // The lambda captures source and dialog by reference. Both live in this scope and outlast
        // the RunBulkLoop call.
        const int result = RunBulkLoop(
            list, [&](const WorkItem& item) { return CopySourceIntoTarget(item, source, dialog); }, dialog);
        Trace("Leaving transportFiles:%d\n", result);
        return result;
    });
}

VESKADEL_EXPORT int removeDirsByUserAndDataCfg(const char* relativePath, const char* root, void* ownerWindow,
                                               const char* caption, const char* heading, const char* trailer) {
    return Guarded(0, [&] {
        Trace("Entering removeDirsByUserAndDataCfg:%s,%s,%lx,%s,%s\n", TextOrEmpty(relativePath), TextOrEmpty(root),
              TraceHandle(ownerWindow), TextOrEmpty(caption), TextOrEmpty(heading));
        WorkList list;
        // Here the relative path below each user directory is refused when null, since "" would
        // aim at the whole user directory.
        if (!Refused({relativePath, root}))
            buildUsrLocalList(root, list);
        Trace("Processing removeDirsByUserAndDataCfg:%d\n", static_cast<int>(list.size()));
        const BulkDialog dialog = DialogOf(ownerWindow, caption, heading, trailer);
        const std::string relative = TextOrEmpty(relativePath);
        const int result = RunBulkLoop(
            list, [&](const WorkItem& item) { return removeSingleDirectoryWithGui(item, relative, dialog); }, dialog);
        Trace("Leaving removeDirsByUserAndDataCfg:%d\n", result);
        return result;
    });
}

// The root comes first here, before the data configuration flag and the relative path, unlike the
// other two exports.
VESKADEL_EXPORT int removeDirsByProjectAndDataCfg(const char* root, unsigned char useDataCfg, const char* relativePath,
                                                  void* ownerWindow, const char* caption, const char* heading,
                                                  const char* trailer) {
    return Guarded(0, [&] {
        // Built before the check so the trace can print it. A null root becomes "" but is then
        // refused below.
        const std::string rootText = TextOrEmpty(root);
        Trace("Entering removeDirsByProjectAndDataCfg:%s,%s,%lx,%s,%s,%s\n", rootText.c_str(),
              TextOrEmpty(relativePath), TraceHandle(ownerWindow), TextOrEmpty(caption), TextOrEmpty(heading),
              TextOrEmpty(trailer));
        UserHostTable hosts;
        WorkList list;
        if (!Refused({root, relativePath})) {
            // The data configuration is only read when the flag is nonzero. Otherwise the host
            // table stays empty and the plain project directory is used.
            if (useDataCfg)
                readFilenameText_parseDataCfgLines_updateHost__OrDoNothing(rootText, hosts);
            if (hosts.empty()) {
                // The root is joined directly, so it has to end with a separator. For example,
                // "C:\\App\\" gives "C:\\App\\prj\\", with every project labelled "Prj".
                appendPrjListFromDirectory(rootText + "prj\\", "Prj", list);
            } else {
                // Each host from the data configuration adds its own projects, labelled with the
                // host's name.
                for (const UhsEntry& host : hosts)
                    appendPrjListFromDirectory(ProjectRootOfHost(host), host.host, list);
            }
        }
        Trace("Processing removeDirsByProjectAndDataCfg:%d\n", static_cast<int>(list.size()));
        const BulkDialog dialog = DialogOf(ownerWindow, caption, heading, trailer);
        const std::string relative = TextOrEmpty(relativePath);
        const int result = RunBulkLoop(
            list, [&](const WorkItem& item) { return removeSingleDirectoryWithGui(item, relative, dialog); }, dialog);
        Trace("Leaving removeDirsByProjectAndDataCfg:%d\n", result);
        return result;
    });
}

// Always answers 0, and so does Guarded's fallback, so callers learn nothing about a refused log
// path except through the standard error.
VESKADEL_EXPORT int distributeFilesLogFile(const char* destination) {
    return Guarded(0, [&] {
        // A later call replaces the destination chosen by an earlier one.
        SelectTraceDestination(destination);
        return 0;
    });
}

} // extern "C"
