// The move journal: "prjmove.<computer>.<pid>" in the administration directory, one field a line.
#include "quillon/app/MoveJournal.h"

#include "TavCor_UtilityGeneral10/UtilityGeneral.h"
#include "platform/FileSystem.h"
#include "platform/Identity.h"
#include "TavCor_FileAccess20/FileAccess.h"

#include <charconv>
#include <unistd.h>

namespace {

// The same prefix names each journal and, with "*" added, finds them all.
constexpr std::string_view kJournalPrefix = "prjmove.";
constexpr std::string_view kEndMark = "end";

} // namespace

// Writes seven newline-ended lines: number, name, from host, to host, source, target and "end".
// Example: number 7 gives "7\n", then the five fields, then "end\n".
std::string FormatMoveJournal(const MoveJournalEntry& entry) {
    std::string text = std::to_string(entry.number) + "\n";
    for (const std::string* field : {&entry.name, &entry.fromHost, &entry.toHost, &entry.source, &entry.target})
        text += *field + "\n";
    return text + std::string(kEndMark) + "\n";
}

std::optional<MoveJournalEntry> ParseMoveJournal(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt; // cut off while it was written
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    // Exactly seven lines with "end" last are required, so a journal with no end mark or with
    // extra lines is rejected. Lines are compared as they stand, without trimming.
    if (lines.size() != 7 || lines[6] != kEndMark)
        return std::nullopt;
    MoveJournalEntry entry;
    auto [end, error] = std::from_chars(lines[0].data(), lines[0].data() + lines[0].size(), entry.number);
    // The number must use the whole first line and be non-zero, so "12a" or "0" rejects the
    // journal.
    if (error != std::errc() || end != lines[0].data() + lines[0].size() || entry.number == 0)
        return std::nullopt;
    std::string* fields[] = {&entry.name, &entry.fromHost, &entry.toHost, &entry.source, &entry.target};
    // An empty field also rejects the journal.
    for (size_t i = 0; i < 5; ++i) {
        if (lines[i + 1].empty())
            return std::nullopt;
        *fields[i] = std::string(lines[i + 1]);
    }
    return entry;
}

// The file name holds this computer's name and the process id, so two processes differing in
// either write different files. The returned path is what RemoveMoveJournal takes.
std::optional<std::string> WriteMoveJournal(const MoveJournalEntry& entry) {
    std::string path = lffnamC_new(kSlotAdministration, std::string(kJournalPrefix) + platform::ComputerName() +
                                                            "." + std::to_string(::getpid()));
    if (path.empty())
        return std::nullopt;
    const std::string text = FormatMoveJournal(entry);
    // Never over another journal: one that a process of the same id left waits for its recovery.
    auto file = platform::File::open(path, platform::Access::Write, platform::ShareMode::ShareAll,
                                     platform::Disposition::CreateNew);
    if (!file)
        return std::nullopt;
    // A short write or a failed flush deletes the file again, so no partial journal is left for
    // ListMoveJournals to find.
    if (file->write(text.data(), text.size()) != static_cast<int64_t>(text.size()) || !file->flush()) {
        file->close();
        platform::DeleteFile(path);
        return std::nullopt;
    }
    return path;
}

// A failed delete is only reported through lf_perror; the caller learns nothing of it.
void RemoveMoveJournal(const std::string& path) {
    if (!platform::DeleteFile(path))
        lf_perror(path);
}

std::vector<std::string> ListMoveJournals() {
    std::vector<std::string> journals;
    std::string directory = lfinigC(kSlotAdministration);
    if (directory.empty())
        return journals;
    platform::FileInfo entry;
    // The pattern is built by plain concatenation, so the directory from lfinigC must already end
    // with a separator. Matching subdirectories are skipped, and full paths come back in the order
    // the search yields them.
    auto search = platform::FileSearch::first(directory + std::string(kJournalPrefix) + "*", entry);
    if (!search)
        return journals;
    do {
        if (!entry.isDirectory())
            journals.push_back(directory + entry.name);
    } while (search->next(entry));
    return journals;
}
