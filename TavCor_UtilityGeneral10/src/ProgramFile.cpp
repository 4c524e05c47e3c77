// The running program's file, for captions, the system information block and paths beside the program.
#include "TavCor_UtilityGeneral10/UtilityGeneral.h"

#include "platform/UserInterface.h"

#include <filesystem>
#include <system_error>

std::string ProgramFilePath() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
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
