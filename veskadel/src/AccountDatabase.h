// The system's account database as the user alias exports see it, replaceable for tests.
#pragma once

#include <string>
#include <string_view>

namespace veskadel {

/// Accounts of the machine and of the domain it is joined to (winbind shows domain accounts as
/// "DOMAIN\user", SSSD as "user@domain").
class AccountDatabase {
public:
    virtual ~AccountDatabase() = default;
    /// The effective user's login name (cp1252); empty when the database has none.
    virtual std::string currentLoginName() const = 0;
    /// True when the domain knows the account, in either of the two notations.
    virtual bool domainAccountExists(std::string_view domain, std::string_view account) const = 0;
};

/// The database in force: the system's (password database) unless another was installed.
const AccountDatabase& accountDatabase();
/// Installs another database (tests); null restores the system's. Returns the previous one.
const AccountDatabase* setAccountDatabase(const AccountDatabase* database);

} // namespace veskadel
