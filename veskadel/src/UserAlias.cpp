// The exports that complete the user alias file with the current user and with domain names.
#include "veskadel/src/AccountDatabase.h"
#include "veskadel/src/ExportGuard.h"
#include "veskadel/src/UserAliasFile.h"
#include "veskadel/veskadel.h"

#include "platform/Encoding.h"
#include "platform/Identity.h"
#include "platform/LastError.h"

#include <algorithm>
#include <optional>
#include <string>

namespace veskadel {

namespace {

/// The longest "DOMAIN\user" the alias file takes, and the longest account name used from it.
constexpr size_t kMaxSamNameChars = 200;
constexpr size_t kMaxAliasUserChars = 197;

/// The current account as Windows' SAM-compatible name and the computer name.
struct CurrentAccount {
    std::string samName; ///< "DOMAIN\user" or "COMPUTER\user"
    std::string computer;

    /// A domain account's SAM name does not start with the computer name.
    bool isDomainAccount() const { return samName.compare(0, computer.size(), computer) != 0; }
    /// The name the alias file uses: the whole SAM name for a domain account, else the login name.
    std::string aliasUser() const {
        if (isDomainAccount())
            return samName;
        const size_t skip = std::min(samName.size(), computer.size() + 1);
        return samName.substr(skip);
    }
    std::string domain() const { return samName.substr(0, samName.find('\\')); }
};

/// Domain accounts come as "DOMAIN\user" (winbind) or "user@domain" (SSSD); local ones are
/// qualified with the computer name. Over-long names are refused, never cut.
std::optional<CurrentAccount> ReadCurrentAccount() {
    CurrentAccount account;
    account.computer = platform::ComputerName();
    const std::string login = accountDatabase().currentLoginName();
    const size_t at = login.find('@');
    if (login.empty() || account.computer.empty())
        return std::nullopt;
    if (login.find('\\') != std::string::npos)
        account.samName = login;
    else if (at != std::string::npos && at > 0 && at + 1 < login.size())
        account.samName = login.substr(at + 1) + "\\" + login.substr(0, at);
    else
        account.samName = account.computer + "\\" + login;
    if (account.samName.size() > kMaxSamNameChars || account.aliasUser().size() > kMaxAliasUserChars) {
        platform::SetLastError(platform::kErrorInvalidParameter);
        return std::nullopt;
    }
    return account;
}

/// A writing result r reaches the caller as r - 2.
int WriteResult(std::string_view aliasFile, const AliasLines& content) {
    const int result = WriteAliasFile(aliasFile, content);
    return result == 0 ? 0 : std::max(result - 2, -10);
}

/// An existing file that cannot be read is never overwritten: that would lose its lines.
constexpr int kUnreadableAliasFile = -5;

int AddCurrentUser(std::string_view aliasFile) {
    const auto account = ReadCurrentAccount();
    if (!account)
        return -1;
    const std::string prefix = account->aliasUser() + ":";
    auto content = ReadAliasFile(aliasFile);
    if (!content)
        return kUnreadableAliasFile;
    for (const std::string& line : content->lines) {
        if (IsAliasLine(line) && platform::EqualsNoCase(line.substr(0, line.find(':') + 1), prefix))
            return 0;
    }
    content->lines.push_back(prefix + "sysadm");
    return WriteResult(aliasFile, *content);
}

int AddDomains(std::string_view aliasFile) {
    const auto account = ReadCurrentAccount();
    if (!account || !account->isDomainAccount())
        return -1;
    const std::string domain = account->domain();
    auto content = ReadAliasFile(aliasFile);
    if (!content || content->lines.empty())
        return -2;
    bool changed = false;
    const AccountDatabase& accounts = accountDatabase();
    for (std::string& line : content->lines) {
        if (!IsAliasLine(line) || IsDomainQualified(line))
            continue;
        const std::string_view accountName = AliasAccount(line);
        if (accounts.domainAccountExists(domain, accountName)) {
            line = domain + "\\" + line;
            changed = true;
        }
    }
    return changed ? WriteResult(aliasFile, *content) : 0;
}

} // namespace

} // namespace veskadel

extern "C" {

int AddCurrentUserToUsralias(const char* aliasFile) {
    if (!aliasFile)
        return -5;
    return veskadel::Guarded(-3, [&] { return veskadel::AddCurrentUser(aliasFile); });
}

int AddDomainsToUsralias(const char* aliasFile) {
    if (!aliasFile)
        return -2;
    return veskadel::Guarded(-3, [&] { return veskadel::AddDomains(aliasFile); });
}

} // extern "C"
