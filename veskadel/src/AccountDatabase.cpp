// The password database behind the user alias exports.
#include "veskadel/src/AccountDatabase.h"

#include "platform/Encoding.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace veskadel {

namespace {

// Looks up by uid when the name is empty, otherwise by name and ignores the uid; the buffer
// doubles from 16384 bytes while the lookup answers ERANGE, and a missing entry or any other
// failure gives false.
bool FindAccount(const std::string& utf8Name, uid_t uid, std::string* name) {
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    int error;
    while ((error = utf8Name.empty()
                        ? getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)
                        : getpwnam_r(utf8Name.c_str(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (!found)
        return false;
    // The password database holds UTF-8 and callers get cp1252; a null name only asks whether the
    // account exists.
    if (name)
        *name = platform::Utf8ToCp1252(found->pw_name);
    return true;
}

class SystemAccounts : public AccountDatabase {
public:
    std::string currentLoginName() const override {
        std::string name;
        return FindAccount("", geteuid(), &name) ? name : std::string();
    }

    bool domainAccountExists(std::string_view domain, std::string_view account) const override {
        const std::string utf8Domain = platform::Cp1252ToUtf8(domain);
        const std::string utf8Account = platform::Cp1252ToUtf8(account);
        // For domain "CORP" and account "x" this asks for "CORP\x" and then "x@CORP"; the uid
        // argument goes unused because both names are non-empty.
        return FindAccount(utf8Domain + "\\" + utf8Account, 0, nullptr) ||
               FindAccount(utf8Account + "@" + utf8Domain, 0, nullptr);
    }
};

const SystemAccounts g_systemAccounts;
// Null until a test installs a database; the installed object is only pointed to, so it must
// outlive its use.
const AccountDatabase* g_installed = nullptr;

} // namespace

const AccountDatabase& accountDatabase() {
    return g_installed ? *g_installed : g_systemAccounts;
}

const AccountDatabase* setAccountDatabase(const AccountDatabase* database) {
    const AccountDatabase* previous = g_installed;
    g_installed = database;
    return previous;
}

} // namespace veskadel
