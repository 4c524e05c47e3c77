// Finding and ending the CAD program through the platform's process list.
#include "quillon/app/CadProgram.h"

#include "platform/Encoding.h"
#include "platform/Processes.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/SystemErrorText.h"

int FindCadProcess(std::string& name, int& processId, std::string& module) {
    for (const platform::ProcessEntry& process : platform::ListProcesses()) {
        std::string lower = process.name.substr(0, 255);
        for (char& c : lower)
            c = static_cast<char>(platform::LowerCp1252(static_cast<unsigned char>(c)));
        if (lower.find("corvane") == std::string::npos)
            continue;
        name = lower;
        processId = process.pid;
        module = process.executablePath;
        return 1;
    }
    return 0;
}

int KillProcess(int processId, const std::string& name) {
    if (processId <= 0)
        return 0;
    if (platform::TerminateProcess(processId))
        return 1;
    std::string reason = GetSystemErrorText();
    MessageOutput(kMessageError, "Unable to kill \"%s\"!\n\n%s", name.c_str(), reason.c_str());
    return 0;
}
