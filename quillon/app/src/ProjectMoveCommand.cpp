// -move and -move_y: the directory tree moves first; the record follows only when the tree arrived.
#include "quillon/app/ProjectMoveCommand.h"

#include "TavCor_UtilityGeneral10/UtilityGeneral.h"
#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/KillPoint.h"
#include "platform/ProductPath.h"
#include "quillon/app/ErrorCodeTable.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/MoveJournal.h"
#include "quillon/app/ProjectCommandSupport.h"
#include "quillon/app/SystemErrorText.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/NetworkAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"

#include <string>

namespace {

// Moves the tree and rewrites the locked record at `position`; the tree goes back when the record
// cannot be written, so record and directory always agree.
int MoveLockedProject(int handle, int position, const PRJ& record, const std::string& host) {
    std::string shown = ShownName(record.name);
    if (platform::EqualsNoCase(record.host, host)) {
        MessageOutput(kMessageInformation, "%s", GetMessageText(3, 6, shown).c_str());
        return -1;
    }
    std::string source;
    int result = make_prj_dir(record, source);
    if (result != 0) {
        ReportErrorCode(result);
        return result;
    }
    int reach = lzcheck_path(source);
    if (reach == 0) {
        MessageOutput(kMessageWarning, "No support for project link.\nProject <%s>\n on host <%s> is a link.\n",
                      shown.c_str(), record.host.c_str());
        return -6;
    }
    if (reach != 1) {
        MessageOutput(kMessageWarning, "No access to project <%s>\n on host <%s>\n", shown.c_str(),
                      record.host.c_str());
        return -6;
    }
    if (platform::IsFileInUse(platform::JoinPath(source, "prjlock.inf"))) {
        ReportErrorCode(-7);
        return -7;
    }
    PRJ moved = record;
    moved.host = host;
    std::string target;
    result = make_prj_dir(moved, target);
    if (result != 0) {
        ReportErrorCode(result);
        return result;
    }
    if (lzcheck_path(target) >= 0) {
        MessageOutput(kMessageWarning,
                      "Can't %s project because the destination path\n%s\n already exists on host <%s>\n", "move",
                      target.c_str(), host.c_str());
        return -4;
    }
    // The journal outlives a kill from here until record and directories agree again.
    auto journal = WriteMoveJournal(
        MoveJournalEntry{record.number, ShownName(record.name), record.host, host, source, target});
    if (!journal) {
        std::string reason = GetSystemErrorText();
        MessageOutput(kMessageError, "%s -> %s\n%s", source.c_str(), target.c_str(), reason.c_str());
        return -1;
    }
    platform::KillPoint("move-journal");
    if (ldirreC(source, target) != 0) {
        std::string reason = GetSystemErrorText();
        MessageOutput(kMessageError, "%s -> %s\n%s", source.c_str(), target.c_str(), reason.c_str());
        lf_perror("ldirreC");
        if (!platform::FileExists(target))
            RemoveMoveJournal(*journal);
        return -1;
    }
    platform::KillPoint("move-tree");
    if (seek_prj_set(handle, position) == 0 && write_PrjInfo(handle, moved) == 0) {
        platform::KillPoint("move-record");
        if (platform::FileExists(source))
            ldirrmc(source);
        RemoveMoveJournal(*journal);
        return 0;
    }
    // Taken back; a tree that cannot go back is left to the journal's recovery.
    if (ldirreC(target, source) == 0)
        RemoveMoveJournal(*journal);
    return -1;
}

} // namespace

int ProjectMove(std::string_view name, std::string_view host) {
    PRJ record;
    int result = LookUpOwnedProject(name, "move", -5, record);
    if (result != 0)
        return result;
    std::string target(host);
    result = CheckHostReachable(target);
    if (result != 0)
        return result;
    int handle = open_prj_info(kSlotAdministration, kPrjOpenReadWrite);
    if (handle < 0)
        return -2;
    int position = get_prj_position(handle, name);
    if (position < 0) {
        close_prj_info(handle);
        return position == -1 ? -3 : position;
    }
    // The record is read again under its lock, so a change made meanwhile is not written over.
    if (lock_prj_info(handle, position, kPrjLock) != 0) {
        close_prj_info(handle);
        ReportErrorCode(-7);
        return -7;
    }
    PRJ current;
    if (seek_prj_set(handle, position) != 0 || read_prj_info(handle, current) != 0)
        result = -1;
    else if (TrimProjectName(current.name) != TrimProjectName(record.name))
        result = -3;
    else
        result = MoveLockedProject(handle, position, current, target);
    lock_prj_info(handle, position, kPrjUnlock);
    close_prj_info(handle);
    return result;
}
