// The running program's file, for captions, the system information block and paths beside the program.
#include "TavCor_UtilityGeneral10/UtilityGeneral.h"

#include "platform/Processes.h"
#include "platform/UserInterface.h"

#include <filesystem>

std::string ProgramFilePath() {
    return platform::RunningProgramFile("self"); // after a package upgrade too
}

std::string ProgramName() {
    return std::filesystem::path(ProgramFilePath()).stem().string();
}

void ErrorMessageBox(std::string_view text) {
    platform::MessageBoxRequest request;
    request.text = std::string(text);
    request.caption = ProgramName();
    request.icon = platform::Icon::Error;
    platform::userInterface().messageBox(request);
}
