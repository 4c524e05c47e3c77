// Recovery of cut-off moves. What a kill leaves, step by step of the move:
//  - only the journal, or a copy still under its work name: nothing moved; the work name is removed
//    with the other work files;
//  - the copy in place and the source too: the copy goes again (taken back);
//  - the copy in place and the source gone or on its way out: the record follows the copy (completed);
//  - the record written: only the journal is left.
// A directory is removed only when it holds the same project as the one the record names (equal
// "project.uid", else equal "project.inf"); anything else is left to the reorganisation.
#include "MoveRecovery.h"

#include "TavCor_UtilityGeneral10/UtilityGeneral.h"
#include "platform/FileSystem.h"
#include "platform/ProductPath.h"
#include "quillon/app/MoveJournal.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "TavCor_FileAccess20/RecordSlots.h"

#include <optional>
#include <string>

namespace {

std::optional<std::string> ReadSmallFile(const std::string& path) {
    auto file = platform::File::openNoFollow(path, platform::Access::Read, platform::ShareMode::ShareAll);
    if (!file)
        return std::nullopt;
    std::string text(4096, '\0');
    int64_t got = file->read(text.data(), text.size());
    if (got <= 0)
        return std::nullopt;
    text.resize(static_cast<size_t>(got));
    return text;
}

bool SamePath(const std::string& a, const std::string& b) {
    std::string left = a, right = b;
    lfslash_cut(left);
    lfslash_cut(right);
    return platform::ToNativePath(left) == platform::ToNativePath(right);
}

bool IsProjectDirectory(const std::string& path) {
    return platform::DirectoryExists(path) && !platform::IsSymbolicLink(path);
}

// Both directories carry the identity of one project.
bool SameProject(const std::string& one, const std::string& other) {
    for (const char* file : {"project.uid", "project.inf"}) {
        auto mine = ReadSmallFile(platform::JoinPath(one, file));
        auto theirs = ReadSmallFile(platform::JoinPath(other, file));
        if (mine || theirs)
            return mine && theirs && *mine == *theirs;
    }
    return false;
}

// The record moves to the host where the whole tree already is.
bool CompleteMove(const PRJ& record, const MoveJournalEntry& journal) {
    PRJ moved = record;
    moved.host = journal.toHost;
    std::string target;
    if (make_prj_dir(moved, target) != 0 || !SamePath(target, journal.target))
        return false;
    int handle = open_prj_info(kSlotAdministration, kPrjOpenReadWrite);
    if (handle < 0)
        return false;
    int position = get_prj_position(handle, record.name);
    bool written = position > 0 && rewrite_prj_record(handle, position, record.name, moved) == 0;
    close_prj_info(handle);
    UnCachPrjList();
    return written;
}

// False when the journal must stay for the next run: the record could not follow the tree.
bool Recover(const MoveJournalEntry& journal) {
    PRJ record;
    std::string live;
    // An erased or renamed project: its directories are the reorganisation's to judge.
    if (get_PrjInfo_by_number(journal.number, record) != 0 || TrimProjectName(record.name) != journal.name ||
        make_prj_dir(record, live) != 0 || SamePath(live, journal.target) || !IsProjectDirectory(journal.target))
        return true;
    if (SamePath(live, journal.source) && !platform::FileExists(journal.source)) {
        if (CompleteMove(record, journal))
            return true;
        lfperrC("Can't move project <" + journal.name + "> to host <" + journal.toHost + ">\n");
        return false;
    }
    if (IsProjectDirectory(live) && SameProject(live, journal.target) && ldirrmc(journal.target) != 0)
        lfperrC("Can't remove " + journal.target + "\n");
    return true;
}

} // namespace

int RecoverAbandonedMoves() {
    int handled = 0;
    for (const std::string& path : ListMoveJournals()) {
        // A journal cut off while it was written: its move had not begun.
        auto text = ReadSmallFile(path);
        auto journal = text ? ParseMoveJournal(*text) : std::nullopt;
        if (journal && !Recover(*journal))
            continue;
        if (platform::DeleteFile(path))
            ++handled;
        else
            lfperrC("Can't remove " + path + "\n");
    }
    return handled;
}
