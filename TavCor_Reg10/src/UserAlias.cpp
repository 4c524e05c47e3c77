// Looking an account up in the user alias file, streaming it line by line.
#include "TavCor_Reg10/src/UserAlias.h"

#include "TavCor_Reg10/src/SetupPaths.h"
#include "platform/Encoding.h"
#include "platform/Identity.h"
#include "platform/ProductPath.h"
#include "platform/WholeFile.h"

#include <sstream>

namespace tavcor {

namespace {

/// A letter of the window code page: ASCII, the accented capitals and small letters, and the few
/// letters in the 0x80 to 0xBF range.
bool IsLetter(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return true;
    if (c >= 0xC0)
        return c != 0xD7 && c != 0xF7;
    constexpr std::string_view kOtherLetters = "\x83\x8A\x8C\x8E\x9A\x9C\x9E\x9F\xAA\xB5\xBA";
    return kOtherLetters.find(static_cast<char>(c)) != std::string_view::npos;
}

std::string_view Trim(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool AccountMatches(std::string_view lineAccount, const AccountNames& names) {
    if (platform::EqualsNoCase(lineAccount, names.account))
        return true;
    size_t backslash = lineAccount.find('\\');
    if (backslash == std::string_view::npos ||
        !platform::EqualsNoCase(lineAccount.substr(backslash + 1), names.account))
        return false;
    std::string_view qualifier = lineAccount.substr(0, backslash);
    return platform::EqualsNoCase(qualifier, names.computer) || platform::EqualsNoCase(qualifier, names.domain);
}

} // namespace

std::optional<std::string> FindAliasUser(std::istream& aliasLines, const AccountNames& names) {
    if (names.account.empty())
        return std::nullopt;
    std::string line;
    while (std::getline(aliasLines, line)) {
        size_t colon = line.find(':');
        if (colon == std::string::npos || !IsLetter(static_cast<unsigned char>(line[0])))
            continue;
        if (!AccountMatches(std::string_view(line).substr(0, colon), names))
            continue;
        std::string_view user = Trim(std::string_view(line).substr(colon + 1));
        if (!user.empty())
            return std::string(user);
    }
    return std::nullopt;
}

std::optional<std::string> AliasFilePath() {
    auto net = SetupPath("Net");
    if (!net)
        return std::nullopt;
    return platform::JoinPath(platform::JoinPath(*net, "Net"), "usralias.cfg");
}

std::string ProductUserOf(std::string_view account) {
    if (auto path = AliasFilePath()) {
        // The file lies in the shared administration folder: a link or FIFO planted there is no alias file.
        if (auto text = platform::ReadWholeFileNoFollow(*path)) {
            std::istringstream lines(*text);
            AccountNames names{std::string(account), platform::ComputerName(), platform::DomainName()};
            if (auto user = FindAliasUser(lines, names))
                return *user;
        }
    }
    return std::string(account);
}

} // namespace tavcor
