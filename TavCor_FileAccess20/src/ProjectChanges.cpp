// Creating, copying, removing and renaming projects. Every change that needs a unique name or a
// free slot holds the null-record lock while it decides, and the record's own lock while it writes.
#include "AccessTrace.h"
#include "ProjectIndex.h"
#include "ProjectInfoFiles.h"
#include "ProjectPaths.h"
#include "RecordHandles.h"
#include "platform/FileSystem.h"
#include "platform/KillPoint.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/NetIdentity.h"
#include "TavCor_FileAccess20/NetworkAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "TavCor_FileAccess20/Users.h"

#include <ctime>

namespace {

// An own handle on the administration with the null record locked for the scope. Look-ups go through
// the slot's cached index, which this process keeps current on its own writes.
class Serialised {
public:
    // Creates, copies, removes and renames project records in a slot's administration file
    // together with the project directories they name, and switches a project between naming by
    // number and by name. Serialised opens its own handle and holds the null-record lock while it
    // lives, so choosing a free name, number or slot cannot race with another process doing the
    // same. Records are written under their own lock. A successful write is passed to NoteOwnWrite
    // so the cached index stays current, and a failed one invalidates the slot's cache. Failures
    // undo earlier steps: a record written before a failed directory creation is cleared, a failed
    // copy removes the new project, and a failed record write moves a renamed directory back.
    // Results share one code set: -8 bad name, -4 taken, -3 not found, -7 lock, -6 path, -2 open,
    // -13 in use and -1 otherwise.
    explicit Serialised(int slot) : m_slot(slot) {
        m_handle = open_prj_info(slot, kPrjOpenReadWrite);
        if (m_handle < 0) {
            m_error = -2;
            return;
        }
        // m_state is set only after a successful open, so file() may be used only when error() is
        // 0.
        m_state = store::HandleOf(m_handle);
        if (lock_null_record(m_handle, kPrjLock) != 0)
            m_error = -7;
    }
    ~Serialised() {
        if (m_handle > 0)
            close_prj_info(m_handle);
    }
    int error() const { return m_error; }
    int slot() const { return m_slot; }
    store::AdminFile& file() { return m_state->file; }
    /// The position of the project, checked against its line; 0 when there is none.
    int positionOf(std::string_view name) {
        PRJ record;
        int position = 0;
        return store::FindByName(m_slot, name, record, &position) == 0 ? position : 0;
    }
    /// The complete index for deciding on names, numbers and slots, current for this hold of the
    /// lock; null on a read error. Valid until the next look-up.
    store::ProjectIndex* decisionIndex() {
        int error = 0;
        return store::DecisionView(m_slot, m_state->file, error).index;
    }
    void releaseNullRecord() { lock_null_record(m_handle, kPrjUnlock); }

private:
    int m_slot;
    int m_handle = -1;
    store::RecordHandle* m_state = nullptr;
    int m_error = 0;
};

// The next number after the counter that no record uses and, for naming by number, whose directory
// does not exist; 0 when every number is taken.
uint32_t ChooseNumber(store::ProjectIndex& index, uint32_t counter, const std::string& root, bool byName) {
    // Starts after the larger of the stored counter and the highest number in use. It wraps from
    // kMaxProjectNumber to 1 and tries each number at most once. Example: counter 41 and highest
    // 57 make 58 the first candidate.
    uint32_t candidate = std::max(counter, index.highestNumber());
    for (uint32_t tries = 0; tries < kMaxProjectNumber; ++tries) {
        candidate = candidate >= kMaxProjectNumber ? 1 : candidate + 1;
        if (index.numberUsed(candidate))
            continue;
        PRJ probe;
        probe.number = candidate;
        // Only projects named by number get a directory named after the number, so only they are
        // checked on disk.
        if (!byName && platform::FileExists(root + store::EntryName(probe)))
            continue;
        return candidate;
    }
    return 0;
}

struct NewProject {
    PRJ record;
    std::string directory;
};

// Appends a new record and makes its directory; the caller's record gives name, host, flag and
// members. Under the null-record lock.
int AddProject(int slot, PRJ record, NewProject& made) {
    // A project named by name is also refused (-8) when LooksLikeNumberName accepts its name.
    if (!store::IsValidProjectName(record.name) ||
        ((record.status() & kFlagByName) && store::LooksLikeNumberName(record.name)))
        return -8;
    // Without any usable host in data.cfg, the project goes to localhost.
    if (lfnetg() == 0)
        record.host = "localhost";
    std::string root;
    int result = store::HostProjectRoot(record.host, root);
    if (result != 0)
        return result;
    // The host's project root must be a directory before any lock is taken.
    if (lzcheck_path(root) != 1)
        return -6;
    Serialised administration(slot);
    if (administration.error() != 0)
        return administration.error();
    store::ProjectIndex* index = administration.decisionIndex();
    uint32_t counter = 0;
    // Nothing is added while the counter cannot be read or the file's lines are out of place.
    if (!index || !administration.file().readCounter(counter) || !administration.file().aligned())
        return -1;
    if (index->findName(administration.file(), record.name) != 0)
        return -4;
    bool byName = record.status() & kFlagByName;
    record.number = ChooseNumber(*index, counter, root, byName);
    if (record.number == 0)
        return -1;
    std::string directory = root + store::EntryName(record);
    // A directory already present under the chosen entry name counts as taken (-4), even when no
    // record names it.
    if (platform::FileExists(directory))
        return -4;
    // The record goes first: a process killed before its directory exists leaves a record that the
    // next restore drops, never a directory that nobody knows.
    int position = index->appendPosition();
    // The record goes to the index's append position under its own lock.
    bool written = administration.file().lock(position) && administration.file().writeSlot(position, record);
    administration.file().unlock(position);
    if (written)
        platform::KillPoint("create-record");
    // The counter only moves forward, so a number chosen after wrapping leaves a higher counter
    // unchanged.
    if (!written || !administration.file().writeCounter(std::max(counter, record.number)) ||
        !platform::CreateDirectory(directory)) {
        // The error is saved before the cleanup calls, which may overwrite it, and restored for
        // the caller.
        uint32_t error = platform::GetLastError();
        if (written && administration.file().lock(position)) {
            administration.file().writeSlot(position, std::nullopt);
            administration.file().unlock(position);
        }
        // Invalidated because after the failed steps the cached view may no longer match the file.
        store::InvalidateSlot(slot);
        platform::SetLastError(error);
        return error == platform::kErrorAlreadyExists ? -4 : -1;
    }
    store::NoteOwnWrite(slot, position, record);
    platform::KillPoint("create-directory");
    // Failures of these two writes are not checked, so the project counts as created without them.
    store::WriteProjectInfo(directory, record, get_PRJTavNetID());
    store::WriteNewProjectUid(directory);
    made = NewProject{record, directory};
    return 0;
}

PRJ NewRecord(std::string_view name, std::string_view host, const std::vector<uint32_t>& users, bool byName) {
    PRJ record;
    record.name = PadProjectName(name);
    record.host = std::string(host);
    record.setStatus(byName ? kFlagByName : 0);
    record.created = static_cast<int32_t>(std::time(nullptr));
    // members holds four bytes per user container, and each users word fills its four bytes lowest
    // byte first. Example: the word 0x00000105 sets bytes 0x05 and 0x01. Words beyond the
    // containers are dropped.
    record.members.assign(static_cast<size_t>(lzuGetCountOfUserContainers()) * 4, 0);
    for (size_t word = 0; word < users.size() && word * 4 < record.members.size(); ++word)
        for (int byte = 0; byte < 4; ++byte)
            record.members[word * 4 + byte] |= static_cast<uint8_t>(users[word] >> (8 * byte));
    // On a network installation, the calling user becomes the owner and a member.
    if (lfnetg() != 0) {
        UserInfo user;
        lzuinfC(user);
        record.owner = user.number;
        record.setMember(user.number, true);
    }
    return record;
}

} // namespace

int ltbpcrC(int slot, std::string_view name, std::string_view host, const std::vector<uint32_t>& users, bool byName,
            uint32_t& number, std::string& directory) {
    if (!store::IsValidProjectName(name))
        return -8;
    NewProject made;
    int result = AddProject(slot, NewRecord(name, host, users, byName), made);
    store::TraceAccess("create project", name, result);
    if (result == 0) {
        number = made.record.number;
        directory = made.directory;
    }
    return result;
}

int ltbpcpC(const PRJ& source, std::string_view host, std::string_view newName, const std::vector<uint32_t>& users,
            uint32_t& number, std::string& directory) {
    if (!store::IsValidProjectName(newName))
        return -8;
    std::string sourceDirectory;
    int result = build_prj_dir(source, sourceDirectory);
    if (result != 0)
        return result;
    if (lzcheck_path(sourceDirectory) != 1)
        return -6;
    // An empty host keeps the source's host, and the naming mode always follows the source.
    PRJ record =
        NewRecord(newName, host.empty() ? std::string_view(source.host) : host, users, source.status() & kFlagByName);
    record.dataVersion = source.dataVersion;
    // The members become the union of the given users, the current user and the source's members.
    for (size_t i = 0; i < record.members.size() && i < source.members.size(); ++i)
        record.members[i] |= source.members[i];
    NewProject made;
    result = AddProject(kSlotAdministration, record, made);
    if (result != 0)
        return result;
    // Copy into the new directory; a failed copy takes the new project away again.
    const bool copied =
        store::CopyDirectoryTree(sourceDirectory, made.directory, {"project.inf", "project.uid", "prjlock.inf"});
    if (!copied) {
        uint32_t removed = 0;
        // Rolls back through the ordinary remove by name. Its result is ignored, and the copy
        // reports -1.
        ltbprmC(kSlotAdministration, made.record.name, removed);
        return -1;
    }
    number = made.record.number;
    directory = made.directory;
    return 0;
}

namespace {

int RemoveProject(int slot, std::string_view name, uint32_t& number) {
    if (!store::IsValidProjectName(name))
        return -8;
    Serialised administration(slot);
    if (administration.error() != 0)
        return administration.error();
    int position = administration.positionOf(name);
    if (position == 0)
        return -3;
    // Checked before anything on disk is removed, so a misaligned file leaves the directory in
    // place.
    if (!store::SlotAligned(slot, administration.file()))
        return -1; // the record could not be freed after the directory is gone
    if (!administration.file().lock(position))
        return -7;
    // Once the record's own lock is held, the null-record lock is dropped, so other changes can
    // decide while the directories are removed.
    administration.releaseNullRecord();
    std::optional<PRJ> record;
    if (!administration.file().readSlot(position, record) || !record ||
        store::NameKey(record->name) != store::NameKey(name))
        return -3;
    std::string entry, directory;
    if (make_prj_dir(*record, entry) == 0) {
        bool link = record->status() & kFlagLink;
        const int built = build_prj_dir(*record, directory);
        // A link project, or an entry that is a symbolic link, whose target cannot be built is
        // left untouched.
        if (built != 0 && (link || platform::IsSymbolicLink(entry)))
            return -6; // where the link leads is refused or unreachable: nothing is removed
        // Gives -13 when the project's prjlock.inf is in use.
        if (built == 0 && platform::IsFileInUse(platform::JoinPath(directory, "prjlock.inf")))
            return -13;
        // For a link project, the target directory goes first, then the link entry itself when it
        // is not a directory.
        if (link && !directory.empty() && directory != entry && platform::DirectoryExists(directory) &&
            ldirrmc(directory) != 0)
            return -1;
        if (link && platform::FileExists(entry) && !platform::DirectoryExists(entry) && !platform::DeleteFile(entry))
            return -1;
        if (platform::DirectoryExists(entry) && ldirrmc(entry) != 0)
            return -1;
    }
    // The record is freed only after the directories are gone. If that write fails, the
    // directories are already removed and the cache is invalidated.
    if (!administration.file().writeSlot(position, std::nullopt)) {
        store::InvalidateSlot(slot);
        return -1;
    }
    store::NoteOwnWrite(slot, position, std::nullopt);
    number = record->number;
    return 0;
}

int RenameProject(int slot, std::string_view oldName, std::string_view newName) {
    if (!store::IsValidProjectName(oldName) || !store::IsValidProjectName(newName))
        return -8;
    Serialised administration(slot);
    if (administration.error() != 0)
        return administration.error();
    int position = administration.positionOf(oldName);
    if (position == 0)
        return -3;
    store::ProjectIndex* index = administration.decisionIndex();
    if (!index || !administration.file().aligned())
        return -1;
    int clash = index->findName(administration.file(), newName);
    // A clash at the project's own position is allowed, for example a rename that only changes
    // case.
    if (clash != 0 && clash != position)
        return -4;
    if (!administration.file().lock(position))
        return -7;
    std::optional<PRJ> record;
    if (!administration.file().readSlot(position, record) || !record)
        return -3;
    if ((record->status() & kFlagByName) && store::LooksLikeNumberName(newName))
        return -8;
    PRJ renamed = *record;
    renamed.name = PadProjectName(newName);
    std::string from, to;
    // Only projects named by name have a directory named after the name, and it is moved only when
    // it exists.
    bool moveEntry = (record->status() & kFlagByName) && make_prj_dir(*record, from) == 0 &&
                     make_prj_dir(renamed, to) == 0 && platform::FileExists(from);
    // Gives -4 when a directory already exists under the new name.
    if (moveEntry && !platform::MoveFile(from, to, false))
        return platform::GetLastError() == platform::kErrorAlreadyExists ? -4 : -1;
    if (!administration.file().writeSlot(position, renamed)) {
        store::InvalidateSlot(slot);
        // Moves the directory back when the record could not be written; the result of that move
        // is not checked.
        if (moveEntry)
            platform::MoveFile(to, from, false);
        return -1;
    }
    store::NoteOwnWrite(slot, position, renamed);
    return 0;
}

} // namespace

int ltbprmC(int slot, std::string_view name, uint32_t& number) {
    int result = RemoveProject(slot, name, number);
    store::TraceAccess("remove project", name, result);
    return result;
}

int ltbpreC(int slot, std::string_view oldName, std::string_view newName) {
    int result = RenameProject(slot, oldName, newName);
    store::TraceAccess("rename project", oldName, result);
    return result;
}

// Returns 0 at once when the naming mode already matches.
int ltbprj_switchLongName(int slot, PRJ& record, bool byName) {
    if (static_cast<bool>(record.status() & kFlagByName) == byName)
        return 0;
    if (byName && store::LooksLikeNumberName(record.name))
        return -8;
    PRJ switched = record;
    switched.setStatus(byName ? (record.status() | kFlagByName) : (record.status() & ~kFlagByName));
    std::string from, to;
    int result = make_prj_dir(record, from);
    if (result == 0)
        result = make_prj_dir(switched, to);
    if (result != 0)
        return result;
    // Works through the handle functions with only the record's own lock, without the null-record
    // lock.
    int handle = open_prj_info(slot, kPrjOpenReadWrite);
    if (handle < 0)
        return -2;
    int position = get_prj_position(handle, record.name);
    result = position < 0 ? -3 : lock_prj_info(handle, position, kPrjLock);
    if (result == 0) {
        // An existing target directory is a clash (-4). The directory moves before the record is
        // rewritten, and moves back if the rewrite fails.
        if (platform::FileExists(to))
            result = -4;
        else if (!platform::MoveFile(from, to, false))
            result = -1;
        else if (seek_prj_set(handle, position) != 0 || write_PrjInfo(handle, switched) != 0) {
            platform::MoveFile(to, from, false);
            result = -1;
        }
        lock_prj_info(handle, position, kPrjUnlock);
    }
    close_prj_info(handle);
    // The caller's record is updated only on success.
    if (result == 0)
        record = switched;
    return result;
}
