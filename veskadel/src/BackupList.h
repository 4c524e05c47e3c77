// The list of installation backups in the machine hive: one sub-key per backup, named "0", "1", ...,
// with the values "Base" (the application directory saved), "Backup" (the backup directory),
// "Application" (the caller's application name) and "Compare" ("Done" once compared, else "Todo").
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace veskadel {

/// Longest texts a record holds: directories and the application name.
inline constexpr size_t kMaxBackupPathChars = 259;
inline constexpr size_t kMaxApplicationChars = 49;

/// One backup as read from the list.
struct BackupRecord {
    std::string base;
    std::string backup;
    std::string application;
    bool compared = false;
    bool removed = true; ///< an empty slot, or a backup to be dropped when the list is written
};

/// The list read into memory: one record per index from 0 to the number of sub-keys, so the last
/// record is always a free slot for a new backup.
class BackupList {
public:
    /// Opens (creating where missing) each level of the list's key and reads the list. Nothing when a
    /// level cannot be opened; the reason went to the error channel.
    static std::optional<BackupList> open();

    std::vector<BackupRecord>& records() { return m_records; }
    /// The free slot at the end.
    BackupRecord& newSlot() { return m_records.back(); }

    /// Replaces the stored list in one step: every sub-key goes, and the records that are not removed
    /// are stored in index order as "0", "1", ... . False when the store refused the write.
    bool write() const;

private:
    std::vector<BackupRecord> m_records;
};

} // namespace veskadel
