// Finding and ending the CAD program through the platform's process list.
#include "quillon/app/CadProgram.h"

#include "platform/Encoding.h"
#include "platform/Processes.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/SystemErrorText.h"

namespace {

// Works on a copy and lowers each byte through the cp1252 table, so accented letters match too.
std::string LowerCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(platform::LowerCp1252(static_cast<unsigned char>(c)));
    return text;
}

// The test looks for a substring of lower-case text, so a name that contains it anywhere counts.
bool NamesProduct(const std::string& lowerCase) {
    return lowerCase.find("corvane") != std::string::npos;
}

} // namespace

// Takes the first listed process whose name, cut to 255 characters and lowered, matches. The name
// comes back in lower case, not as listed. Returns 1 on a find, or 0 with the outputs untouched.
int FindCadProcess(std::string& name, int& processId, std::string& module) {
    for (const platform::ProcessEntry& process : platform::ListProcesses()) {
        std::string lower = LowerCase(process.name.substr(0, 255));
        if (!NamesProduct(lower))
            continue;
        name = lower;
        processId = process.pid;
        module = process.executablePath;
        return 1;
    }
    return 0;
}

// Matches on the executable path instead of the process name, and leaves out this process.
int FindRunningProductProgram(std::string& module) {
    // This program may well be installed below a directory of the product's name.
    const int self = platform::CurrentProcessId();
    for (const platform::ProcessEntry& process : platform::ListProcesses()) {
        if (process.pid == self || !NamesProduct(LowerCase(process.executablePath)))
            continue;
        module = process.executablePath;
        return 1;
    }
    return 0;
}

// Ids of zero or below are refused silently with 0; a failed termination shows the system error
// text and also returns 0.
int KillProcess(int processId, const std::string& name) {
    if (processId <= 0)
        return 0;
    if (platform::TerminateProcess(processId))
        return 1;
    std::string reason = GetSystemErrorText();
    MessageOutput(kMessageError, "Unable to kill \"%s\"!\n\n%s", name.c_str(), reason.c_str());
    return 0;
}
