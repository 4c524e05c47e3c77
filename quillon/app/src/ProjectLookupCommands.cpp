// exist, getnumber, getdbid and getpath.
#include "quillon/app/ProjectLookupCommands.h"

#include "platform/UserInterface.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/ProjectCommandSupport.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"

#include <cstdio>

namespace {

// The look-up, its message on failure, and the output file or the information box.
int ReportValue(const std::optional<std::string>& outputFile, std::string_view name, int result,
                const std::string& fileLine, const std::string& shownText) {
    // The warning appears whether or not an output file was given.
    if (result != 0)
        MessageOutput(kMessageWarning, "No access to project <%s>\n", ShownName(name).c_str());
    // The output file is opened even after a failed lookup, but only a successful lookup writes
    // into it. A file that cannot be opened or written gives -1 in place of the lookup's result.
    if (outputFile) {
        auto file = OpenOutputFile(*outputFile);
        if (!file)
            return -1;
        if (result == 0 && !WriteOutput(*file, fileLine))
            return -1;
    } else if (result == 0) {
        MessageOutput(kMessageInformation, "%s", shownText.c_str());
    }
    return result;
}

} // namespace

// Only the lookup's code is returned; nothing is shown or written.
int ProjectExist(std::string_view name) {
    PRJ record;
    return get_project_info(name, record);
}

int ProjectGetNumber(const std::optional<std::string>& outputFile, std::string_view name) {
    PRJ record;
    int result = get_project_info(name, record);
    // The line is formatted even after a failed lookup; ReportValue uses it only when the result
    // is 0. "%07u" turns 42 into "0000042".
    char line[32] = {};
    std::snprintf(line, sizeof line, "%07u\n", record.number);
    std::string shown = "Project name: " + ShownName(name) + "\nProject number: " + line;
    return ReportValue(outputFile, name, result, line, shown);
}

int ProjectGetDbKey(const std::optional<std::string>& outputFile, std::string_view name) {
    uint32_t key = 0;
    int result = get_project_key(name, key);
    char line[32] = {};
    // The key is printed as a signed decimal after the cast to int.
    std::snprintf(line, sizeof line, "%d\n", static_cast<int>(key));
    std::string shown = "PrjName: <" + ShownName(name) + ">\nPrjDBkey: " + line;
    return ReportValue(outputFile, name, result, line, shown);
}

int ProjectGetPath(std::string_view name, const std::optional<std::string>& outputFile) {
    std::string directory;
    int result = 0;
    {
        InteractiveStoreMessages messages;
        result = ltpdirC(kSlotAdministration, name, directory);
    }
    // Without an output file the path is not shown; a warning beep is given and the lookup's
    // result returned.
    if (!outputFile) {
        platform::userInterface().beep(platform::Icon::Warning);
        return result;
    }
    // With an output file, the beep sounds only when the lookup failed.
    if (result != 0)
        platform::userInterface().beep(platform::Icon::Warning);
    auto file = OpenOutputFile(*outputFile);
    if (!file)
        return -1;
    if (result == 0 && !WriteOutput(*file, directory + "\n"))
        return -1;
    return result;
}
