// The command table and the procedures behind its rows.
#include "quillon/app/CommandTable.h"

#include "quillon/admin/AdminCommands.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/ProjectCreateCommands.h"
#include "quillon/app/ProjectDirectoryCommands.h"
#include "quillon/app/ProjectEraseCommand.h"
#include "quillon/app/ProjectInfoCommand.h"
#include "quillon/app/ProjectLookupCommands.h"
#include "quillon/app/ProjectMoveCommand.h"
#include "quillon/app/WindowFace.h"
#include "quillon/checkout/ProjectLock.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "TavCor_FileAccess20/Users.h"

#include <optional>

namespace {

// Only the four-word forms carry an output file, as their fourth word; three-word forms get
// nothing, so the query commands show their answer instead of writing it.
std::optional<std::string> OutputFile(const CommandCall& call) {
    return call.words.size() == 4 ? std::optional<std::string>(call.words[3]) : std::nullopt;
}

int RunExist(const CommandCall& call) {
    return ProjectExist(call.projectName);
}
int RunInfo(const CommandCall& call) {
    return ProjectInfo(call.projectName);
}
int RunGetPath(const CommandCall& call) {
    return ProjectGetPath(call.projectName, OutputFile(call));
}
int RunGetNumber(const CommandCall& call) {
    return ProjectGetNumber(OutputFile(call), call.projectName);
}
int RunGetDbId(const CommandCall& call) {
    return ProjectGetDbKey(OutputFile(call), call.projectName);
}
int RunReorg(const CommandCall& call) {
    return ProjectReorg(call.projectName, false);
}
int RunRenewUUIDs(const CommandCall& call) {
    return ProjectReorg(call.projectName, true);
}
int RunUpdateAttr(const CommandCall& call) {
    return ProjectUpdateAttributes(call.projectName);
}
int RunErase(const CommandCall& call) {
    return ProjectErase(call.projectName);
}
int RunMove(const CommandCall& call) {
    // In the four-word move forms the fourth word names the target host.
    return ProjectMove(call.projectName, call.words[3]);
}
int RunUnblock(const CommandCall& call) {
    return UnblockProject(call.projectName);
}

// Only the five-word form passes a choice word, and the choice counts only when lzdarf3 is
// nonzero; otherwise the administration's naming setting decides alone.
int RunCreate(const CommandCall& call) {
    bool fifth = call.words.size() == 5;
    bool byName =
        CreateByName(lbp_getPrjNameCtrlSetting(), fifth ? call.words[4] : std::string(), fifth && lzdarf3() != 0);
    return ProjectCreate(call.projectName, call.words[3], byName);
}

int RunRestore(const CommandCall& call) {
    // One procedure serves both two-word forms: "-update" passes true and "-restore" false.
    return AdminRestoreCommand(call.words[1] == "-update");
}
int RunUpdateHost(const CommandCall& call) {
    // In the three-word administration forms the switch is the second word, so the third word is
    // the command's argument.
    return AdminUpdateHostCommand(call.words[2]);
}
int RunCheckin(const CommandCall& call) {
    return AdminCheckinCommand(call.words[2]);
}
int RunUserCount(const CommandCall& call) {
    return AdminUserCountCommand(call.words[2]);
}
int RunSetAllDirTo(const CommandCall& call) {
    return AdminSetAllDirectoriesCommand(call.words[2]);
}

// The workstation window, when the program brought one; a build without it says so and fails.
int RunWindow(const CommandCall& call) {
    // A build that registered no face gets a null pointer here.
    WindowFace face = GetWindowFace();
    if (!face) {
        MessageOutput(kMessageWarning, "The workstation window is not available in this build of Quillon.\n"
                                       "Run one command instead; the usage text lists them.\n");
        return kResultNotAvailable;
    }
    // Only the "-checkout" row has a switch text; its second word, the path, becomes the check-out
    // target. The one-word row opens the window without a target.
    if (call.entry.switchText)
        SetCheckoutTarget(call.words[1]);
    return face();
}

// The third word must be "nr" or "name"; any other word makes FindCommand give up instead of
// trying later rows.
bool NamingWord(const std::vector<std::string>& words) {
    return words[2] == "nr" || words[2] == "name";
}

// Rows are tried in order, and a form is found by its word count and the word at its switch
// position. A switch used with two counts, such as "-getpath" with three or four words, therefore
// needs one row per count. The two "-update" rows are told apart by count alone.
constexpr CommandEntry kCommands[] = {
    {1, 0, nullptr, false, true, nullptr, RunWindow},
    {2, 1, "-update", false, false, nullptr, RunRestore},
    {2, 1, "-restore", false, false, nullptr, RunRestore},
    {3, 2, "-getpath", true, false, nullptr, RunGetPath},
    {3, 2, "-getnumber", true, false, nullptr, RunGetNumber},
    {3, 2, "-getdbid", true, false, nullptr, RunGetDbId},
    {3, 2, "-exist", true, false, nullptr, RunExist},
    {3, 2, "-info", true, false, nullptr, RunInfo},
    {3, 2, "-reorg", true, false, nullptr, RunReorg},
    {3, 2, "-renewUUIDs", true, false, nullptr, RunRenewUUIDs},
    {3, 2, "-updateattr", true, false, nullptr, RunUpdateAttr},
    {3, 2, "-erase", true, false, nullptr, RunErase},
    {3, 2, "-erase_y", true, true, nullptr, RunErase},
    {3, 2, "-unblock", true, false, nullptr, RunUnblock},
    {3, 2, "-checkout", false, true, nullptr, RunWindow},
    {3, 1, "-update", false, false, nullptr, RunUpdateHost},
    {3, 1, "-checkin", false, false, nullptr, RunCheckin},
    {3, 1, "-usercfg", false, false, nullptr, RunUserCount},
    {3, 1, "-setalldirto", false, false, NamingWord, RunSetAllDirTo},
    {4, 2, "-getpath", true, false, nullptr, RunGetPath},
    {4, 2, "-getnumber", true, false, nullptr, RunGetNumber},
    {4, 2, "-getdbid", true, false, nullptr, RunGetDbId},
    {4, 2, "-move", true, false, nullptr, RunMove},
    {4, 2, "-move_y", true, true, nullptr, RunMove},
    {4, 2, "-create", true, false, nullptr, RunCreate},
    {5, 2, "-create", true, false, nullptr, RunCreate},
};

} // namespace

// The span refers to the static array, so it stays valid for the whole run.
std::span<const CommandEntry> CommandTable() {
    return kCommands;
}

// The words include the program name as the first word, so "quillon" alone matches the one-word
// row. For example, "quillon -setalldirto other" matches the count and the switch, fails
// NamingWord, and returns null.
const CommandEntry* FindCommand(const std::vector<std::string>& words) {
    for (const CommandEntry& entry : kCommands) {
        if (entry.wordCount != words.size())
            continue;
        // Rows without a switch text match on the word count alone.
        if (entry.switchText && words[entry.switchWord] != entry.switchText)
            continue;
        // A form whose further conditions fail ends the search: its words were meant.
        if (entry.accepts && !entry.accepts(words))
            return nullptr;
        return &entry;
    }
    return nullptr;
}
