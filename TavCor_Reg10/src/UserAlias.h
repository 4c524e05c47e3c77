// The user alias file: lines "account:productUser" that map operating-system accounts to the
// product's user names.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace tavcor {

/// Who is asking: the account, and the computer and domain that may qualify it in the file.
struct AccountNames {
    std::string account;
    std::string computer;
    std::string domain;
};

/// The product user of the first alias line whose account is the account as written, or qualified as
/// COMPUTER\account or DOMAIN\account (without regard to case). Alias lines begin with a letter and
/// hold a ':'; other lines are skipped. Nothing when no line matches.
std::optional<std::string> FindAliasUser(std::istream& aliasLines, const AccountNames& names);

/// The alias file of an installation: "<Net setup path>\Net\usralias.cfg"; nothing without a Net path.
std::optional<std::string> AliasFilePath();

/// The product user of an account on this computer: its alias, else the account itself.
std::string ProductUserOf(std::string_view account);

} // namespace tavcor
