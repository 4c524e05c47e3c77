// Setup paths below "InstallRoot" of the machine hive, and the folders derived from them.
#include "TavCor_Reg10/src/SetupPaths.h"

#include "TavCor_Reg10/src/ProductSettings.h"
#include "platform/Encoding.h"
#include "platform/ProductPath.h"

namespace tavcor {

namespace {

std::optional<std::string> NonEmptyMachineText(std::string_view path) {
    auto text = ReadProductText(platform::Hive::Machine, path);
    // Every setup path treats an empty text as unset, beyond the CheckedOutPath rule in
    // ReadProductText.
    if (!text || text->empty())
        return std::nullopt;
    return text;
}

std::optional<std::string> Below(std::optional<std::string> directory, std::string_view name) {
    if (!directory)
        return std::nullopt;
    return platform::JoinPath(*directory, name);
}

} // namespace

std::optional<std::string> SetupPath(std::string_view kind) {
    if (platform::EqualsNoCase(kind, "Net")) {
        // While a non-empty CheckedOutPath exists it wins; otherwise NetPath decides.
        if (auto checkedOut = NonEmptyMachineText("InstallRoot\\CheckedOutPath"))
            return checkedOut;
        return NonEmptyMachineText("InstallRoot\\NetPath");
    }
    if (platform::EqualsNoCase(kind, "Data"))
        return NonEmptyMachineText("InstallRoot\\DataPath");
    if (platform::EqualsNoCase(kind, "Program"))
        return NonEmptyMachineText("InstallRoot\\ProgramPath");
    // Kinds are compared without regard to case; any other kind gives nothing.
    return std::nullopt;
}

std::optional<std::string> FolderByTag(std::string_view tag) {
    if (platform::EqualsNoCase(tag, "HLP")) {
        // A non-empty HelpPath wins; otherwise "help" below the program path is used, and nothing
        // when the program path is unset too.
        if (auto help = NonEmptyMachineText("InstallRoot\\HelpPath"))
            return help;
        return Below(SetupPath("Program"), "help");
    }
    if (platform::EqualsNoCase(tag, "PRG"))
        return SetupPath("Program");
    if (platform::EqualsNoCase(tag, "DAT"))
        return SetupPath("Data");
    if (platform::EqualsNoCase(tag, "NET"))
        return SetupPath("Net");
    // ADM and STD are subfolders of the Net setup path, so they follow a checked-out copy just as
    // NET does.
    if (platform::EqualsNoCase(tag, "ADM"))
        return Below(SetupPath("Net"), "Net");
    if (platform::EqualsNoCase(tag, "STD"))
        return Below(SetupPath("Net"), "STD");
    return std::nullopt;
}

} // namespace tavcor
