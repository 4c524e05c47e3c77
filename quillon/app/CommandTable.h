// The one table of quillon's command-line commands: which words select which procedure. The order of
// the rows is the order in which the words are tested.
#pragma once

#include <span>
#include <string>
#include <vector>

struct CommandEntry;

/// One call of a command: the words of the command line (word 0 the program) and, for project
/// commands, word 1 padded with blanks to 50 characters.
struct CommandCall {
    const CommandEntry& entry;
    const std::vector<std::string>& words;
    std::string projectName;
};

/// One command form.
struct CommandEntry {
    size_t wordCount;       ///< words including the program
    size_t switchWord;      ///< the word compared with `switchText` (exactly, case-sensitive)
    const char* switchText; ///< null for the form without arguments
    bool projectName;       ///< word 1 is a project name (at most 50 characters)
    bool confirmationOff;   ///< the command runs without asking
    bool (*accepts)(const std::vector<std::string>& words); ///< further conditions on the words; null: none
    int (*run)(const CommandCall& call);
};

/// Every command form, in the order of the tests.
std::span<const CommandEntry> CommandTable();

/// The first form that the words match; null when none does (the usage text is due).
const CommandEntry* FindCommand(const std::vector<std::string>& words);

/// Result of a command that later versions of quillon provide: a message says so.
inline constexpr int kResultNotAvailable = 2;
