// The backup exports: prepare a numbered copy of an application directory, reduce it to the files the
// update changed, put them back, or drop it.
#include "veskadel/src/BackupDirectory.h"
#include "veskadel/src/BackupList.h"
#include "veskadel/src/ComponentRegistration.h"
#include "veskadel/src/DirectoryEntries.h"
#include "veskadel/src/ErrorChannel.h"
#include "veskadel/src/ExportGuard.h"
#include "veskadel/src/FileWorker.h"
#include "veskadel/src/NativeCopy.h"
#include "veskadel/src/RestoredFile.h"
#include "veskadel/veskadel.h"

#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"

#include <unistd.h>

#include <memory>
#include <string>
#include <unordered_set>

namespace veskadel {

namespace {

/// What an export returns when the backup list cannot be opened or stored.
enum : int { kListFailed = 1, kIsLastListFailed = -1, kRestoreIncomplete = 2 };

bool Fits(std::string_view appDir, std::string_view appName, std::string_view root) {
    if (appDir.size() <= kMaxBackupPathChars && appName.size() <= kMaxApplicationChars &&
        root.size() <= kMaxBackupPathChars)
        return true;
    platform::SetLastError(platform::kErrorFilenameTooLong);
    ReportError("Backup_Prepare:Name too long.");
    return false;
}

/// The next "backup-n" below the root, created; empty when none can be had, which fails the copy.
std::string NewBackupDirectory(std::string root) {
    if (!root.empty() && root.back() == '\\')
        root.pop_back();
    const auto number = root.empty() ? std::nullopt : FindFreeBackupNumber(root);
    if (!number)
        return {};
    const std::string directory = root + "\\backup-" + std::to_string(*number);
    if (directory.size() > kMaxBackupPathChars) {
        platform::SetLastError(platform::kErrorFilenameTooLong);
        ReportError("Backup_Prepare:Name too long.");
        return {};
    }
    return CreateCompressedDirectory(directory) ? directory : std::string();
}

int Prepare(std::string_view appDir, std::string_view appName, std::string_view root, bool withWindow, void* owner,
            const char* title) {
    // A failure here must not read as "backup made": the caller would update without a backup.
    auto list = BackupList::open();
    if (!list || !Fits(appDir, appName, root))
        return 0;
    if (withWindow) {
        for (BackupRecord& record : list->records()) {
            if (!record.compared)
                record.removed = true;
        }
    }
    const std::string backupDirectory = NewBackupDirectory(std::string(root));
    std::unique_ptr<FileWorker> worker;
    if (withWindow)
        worker = std::make_unique<FileWorkerAndGui>(std::string(appDir), backupDirectory, owner, title);
    else
        worker = std::make_unique<FileWorker>(std::string(appDir), backupDirectory);
    if (!worker->Files_CopyFromTo())
        return 0;
    BackupRecord& slot = list->newSlot();
    slot = BackupRecord{std::string(appDir), backupDirectory, std::string(appName), false, false};
    return list->write() ? 1 : 0;
}

int Compare(bool withWindow) {
    auto list = BackupList::open();
    if (!list)
        return kListFailed;
    for (BackupRecord& record : list->records()) {
        if (record.compared || record.removed)
            continue;
        if (withWindow)
            FileWorkerAndGui(record.base, record.backup, nullptr, nullptr).Files_compareAndDeleteIdentical();
        else
            FileWorker(record.base, record.backup).Files_compareAndDeleteIdentical();
        record.compared = true;
    }
    return list->write() ? 0 : kListFailed;
}

/// Deletes the backup's files and then the directory (which stays when it holds sub-directories).
void DeleteBackupDirectory(const std::string& directory) {
    const std::string native = platform::ToNativePath(directory);
    ForEachEntry(native, [&native](const DirectoryEntry& entry) {
        if (!entry.directory)
            DeleteFileNative(native + "/" + entry.name);
    });
    rmdir(native.c_str());
}

/// The restore of one application's backups: each backup directory's file names are read once, so
/// finding the newer backup that holds a file is a look-up, not a search.
class Restore {
public:
    explicit Restore(const std::vector<BackupRecord>& records) : m_records(records), m_names(records.size()) {}

    /// Puts the record's saved files back. True when every one of them is verified in its place, so
    /// that the backup may go; a file that did not arrive keeps the whole backup.
    bool restoreFiles(size_t index) {
        const BackupRecord& record = m_records[index];
        const std::string backup = platform::ToNativePath(record.backup);
        const std::string base = platform::ToNativePath(record.base);
        bool complete = true;
        const Listing listing = ForEachEntry(backup, [&](const DirectoryEntry& entry) {
            const auto installed = EntryFacts(base + "/" + entry.name);
            if (!installed || installed->directory)
                return;
            const std::string saved = backup + "/" + entry.name;
            const std::string* newer = newerBackupHolding(index, entry.name);
            const std::string target = (newer ? *newer : base) + "/" + entry.name;
            if (!PutSavedFileBack(saved, target) || !HoldsSameBytes(saved, target)) {
                complete = false;
                ReportError(newer ? "Could not copy backup-file to newer backup directory"
                                  : "Could not copy backup-file to application directory");
            }
        });
        if (listing == Listing::Unlistable) // a backup directory that is gone holds nothing to put back
            return platform::GetLastError() == platform::kErrorFileNotFound ||
                   platform::GetLastError() == platform::kErrorPathNotFound;
        return complete && listing == Listing::Complete;
    }

private:
    struct Names {
        bool read = false;
        std::string directory; ///< native
        std::unordered_set<std::string> files;
    };

    const Names& namesOf(size_t index) {
        Names& names = m_names[index];
        if (!names.read) {
            names.read = true;
            names.directory = platform::ToNativePath(m_records[index].backup);
            ForEachEntry(names.directory, [&names](const DirectoryEntry& entry) {
                if (!entry.directory)
                    names.files.insert(entry.name);
            });
        }
        return names;
    }

    /// The first later backup of the same application directory that holds the file, so that the
    /// oldest saved version is the one that finally returns; null when none does.
    const std::string* newerBackupHolding(size_t index, const std::string& name) {
        for (size_t later = index + 1; later < m_records.size(); ++later) {
            if (m_records[later].base != m_records[index].base || m_records[later].backup.empty())
                continue;
            const Names& names = namesOf(later);
            if (names.files.count(name))
                return &names.directory;
        }
        return nullptr;
    }

    const std::vector<BackupRecord>& m_records;
    std::vector<Names> m_names;
};

int Recover(std::string_view appName) {
    auto list = BackupList::open();
    if (!list)
        return kListFailed;
    std::vector<BackupRecord>& records = list->records();
    std::string restoredBase;
    bool incomplete = false;
    Restore restore(records);
    for (size_t index = 0; index < records.size(); ++index) {
        BackupRecord& record = records[index];
        if (!record.compared || record.removed || record.application != appName)
            continue;
        // A backup whose files did not all arrive stays, with its record, for another attempt.
        if (restore.restoreFiles(index)) {
            DeleteBackupDirectory(record.backup);
            record.removed = true;
        } else {
            incomplete = true;
        }
        if (!record.base.empty())
            restoredBase = record.base;
    }
    DebugOutput("Calling registration -" + restoredBase + "-");
    if (!restoredBase.empty())
        RegisterComponents(restoredBase);
    if (!list->write())
        return kListFailed;
    return incomplete ? kRestoreIncomplete : 0;
}

int Rollback(std::string_view appName) {
    auto list = BackupList::open();
    if (!list)
        return kListFailed;
    for (BackupRecord& record : list->records()) {
        if (record.compared || record.removed || record.application != appName)
            continue;
        DeleteBackupDirectory(record.backup);
        record.removed = true;
    }
    return list->write() ? 0 : kListFailed;
}

int IsLast(std::string_view appName, std::string_view appDir) {
    auto list = BackupList::open();
    if (!list)
        return kIsLastListFailed;
    const std::vector<BackupRecord>& records = list->records();
    for (auto record = records.rbegin(); record != records.rend(); ++record) {
        if (!record->removed && record->compared && record->base == appDir)
            return record->application == appName ? 1 : 0;
    }
    return 0;
}

} // namespace

} // namespace veskadel

extern "C" {

int Backup_Prepare(const char* appDir, const char* appName, const char* backupRoot) {
    if (!appDir || !appName || !backupRoot)
        return 0;
    return veskadel::Guarded(0,
                             [&] { return veskadel::Prepare(appDir, appName, backupRoot, false, nullptr, nullptr); });
}

int Backup_PrepareGui(const char* appDir, const char* appName, const char* backupRoot, void* ownerWindow,
                      const char* progressTitle) {
    if (!appDir || !appName || !backupRoot)
        return 0;
    return veskadel::Guarded(
        0, [&] { return veskadel::Prepare(appDir, appName, backupRoot, true, ownerWindow, progressTitle); });
}

int Backup_Compare(void) {
    return veskadel::Guarded(veskadel::kListFailed, [] { return veskadel::Compare(false); });
}

int Backup_CompareGui(int, void*) {
    return veskadel::Guarded(veskadel::kListFailed, [] { return veskadel::Compare(true); });
}

int Backup_Recover(const char* appName) {
    if (!appName)
        return veskadel::kListFailed;
    return veskadel::Guarded(veskadel::kListFailed, [&] { return veskadel::Recover(appName); });
}

int Backup_Rollback(const char* appName) {
    if (!appName)
        return veskadel::kListFailed;
    return veskadel::Guarded(veskadel::kListFailed, [&] { return veskadel::Rollback(appName); });
}

int Backup_IsLast(const char* appName, const char* appDir) {
    if (!appName || !appDir)
        return veskadel::kIsLastListFailed;
    return veskadel::Guarded(veskadel::kIsLastListFailed, [&] { return veskadel::IsLast(appName, appDir); });
}

} // extern "C"
