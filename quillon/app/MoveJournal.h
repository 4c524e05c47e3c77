// A move of a project to another host changes two directories and one record in several steps. While
// it runs, a journal in the administration directory names the project and both directories, so that
// a move cut off by a kill is completed or taken back by the next maintenance run instead of leaving
// the project twice or without its record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// What one move is about to do.
struct MoveJournalEntry {
    uint32_t number = 0;
    std::string name; ///< without padding
    std::string fromHost;
    std::string toHost;
    std::string source; ///< product path of the project directory on the old host
    std::string target; ///< product path of the project directory on the new host
};

/// Writes the journal of this process; its product path, or nothing when it cannot be written (last
/// error set). Written whole before the first directory changes.
std::optional<std::string> WriteMoveJournal(const MoveJournalEntry& entry);

/// Removes a journal once record and directories agree; a failure is reported.
void RemoveMoveJournal(const std::string& path);

/// The text of a journal and back; nothing for a text that is not a whole journal.
std::string FormatMoveJournal(const MoveJournalEntry& entry);
std::optional<MoveJournalEntry> ParseMoveJournal(std::string_view text);

/// The product paths of every journal in the administration directory.
std::vector<std::string> ListMoveJournals();
