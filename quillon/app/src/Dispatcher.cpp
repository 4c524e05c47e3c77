// The dispatcher: process preparation, the choice of command through the command table, lzinit and
// lzende around every command.
#include "quillon/app/Dispatcher.h"

#include "TavCor_Reg10/TavReg.h"
#include "TavCor_UtilityGeneral10/UtilityGeneral.h"
#include "platform/LastError.h"
#include "platform/Settings.h"
#include "platform/UserInterface.h"
#include "quillon/app/CommandTable.h"
#include "quillon/app/ConfirmationFlag.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/StandardStreams.h"
#include "quillon/app/UsageText.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/FileAccessTrace.h"
#include "TavCor_FileAccess20/ProjectRecord.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void ShowUnsplittable(std::string_view commandLine) {
    platform::MessageBoxRequest box;
    std::string line(commandLine);
    std::vector<char> text(line.size() + 256);
    std::snprintf(text.data(), text.size(),
                  "Problems while converting parameters.\nMay be too much parameters (maximum is %d) or invalid "
                  "parameter format!\nCurrent command line is:\n%s",
                  kMaxCommandWords, line.c_str());
    box.text = text.data();
    box.caption = "String2ArgcArgv";
    box.icon = platform::Icon::Warning;
    box.modality = platform::Modality::Task;
    platform::userInterface().messageBox(box);
}

// Everything a command needs before it runs: the store's environment, the user, the output streams
// and the trace.
bool PrepareProcess() {
    setenv("TAVLOG", "sysadm", 1);
    TavArbeitsVerzeichnis();
    if (!NSYST_InitializeCADUser()) {
        MessageOutput(kMessageError, "The user of this process cannot be determined; no command was run.\n");
        return false;
    }
    RedirectStandardStreams();
    if (access("mit", F_OK) == 0)
        setFileAccessTrace(true);
    if (getFileAccessTrace())
        lfPrintSystemInfo(stderr);
    lfperrC_SetMode(1);
    return true;
}

// What keeps the settings from being read: "path:line: what" of a hive that cannot be parsed, or
// nothing. The registry library keeps its own reading, so the hives are read here once more.
std::string HiveProblem() {
    platform::SettingsStore& settings = platform::SettingsStore::instance();
    for (platform::Hive hive : {platform::Hive::Machine, platform::Hive::User}) {
        settings.keyExists(hive, "SOFTWARE");
        if (std::string problem = settings.lastProblem(); !problem.empty())
            return problem;
    }
    return {};
}

int RunCommand(const CommandEntry& entry, const std::vector<std::string>& words) {
    if (lzinit(0) != 0) {
        // The settings say why: a hive that cannot be read names its file and line.
        uint32_t error = platform::GetLastError();
        std::string problem = HiveProblem();
        if (!problem.empty())
            MessageOutput(kMessageError, "The installation's settings cannot be read:\n%s\n", problem.c_str());
        else
            MessageOutput(kMessageError, "The installation's \"Net\" setup path (InstallRoot\\NetPath) is not set.\n");
        platform::SetLastError(error != 0 ? error : platform::kErrorFileNotFound);
        lgstop_C_("lfpath_ini");
    }
    if (entry.confirmationOff)
        SetConfirmation(false);
    CommandCall call{entry, words, {}};
    int result = 0;
    if (entry.projectName && words[1].size() > kProjectNameLength) {
        platform::userInterface().beep(platform::Icon::Warning);
        MessageOutput(kMessageWarning, "The project name <%s> is longer than %zu characters.\n", words[1].c_str(),
                      kProjectNameLength);
        result = kResultNameTooLong;
    } else {
        if (entry.projectName)
            call.projectName = PadProjectName(words[1]);
        result = entry.run(call);
    }
    lzende();
    // Closes the console of the store's progress lines, which puts the terminal's title back.
    lfperrC_SetMode(0);
    return result;
}

} // namespace

int Dispatch(std::string_view commandLine) {
    int count = kMaxCommandWords;
    std::vector<std::string> words;
    if (!String2ArgcArgv(commandLine, count, words)) {
        ShowUnsplittable(commandLine);
        return kExitUnsplittable;
    }
    if (words.empty()) {
        ShowUsage(kMessageError);
        lzende();
        return kExitUsage;
    }
    if (!PrepareProcess())
        return kExitNoUser;
    const CommandEntry* entry = FindCommand(words);
    if (!entry) {
        ShowUsage(kMessageWarning);
        lzende();
        return kExitUsage;
    }
    return RunCommand(*entry, words);
}
