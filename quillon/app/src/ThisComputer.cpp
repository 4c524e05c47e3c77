// This computer, its user and name trimming.
#include "quillon/app/ThisComputer.h"

#include "platform/Identity.h"

std::string GetThisComputerName() {
    // Keeps at most the first 15 characters; shorter names are returned unchanged.
    return platform::ComputerName().substr(0, 15);
}

// The third argument is ignored. Both outputs start as kUnknownAccount; the domain stays that way
// when there is no user or no domain name.
void GetCurrentAccount(std::string& domain, std::string& account, std::string_view) {
    domain = kUnknownAccount;
    account = kUnknownAccount;
    std::string user = platform::UserName();
    if (user.empty())
        return;
    account = user;
    std::string name = platform::DomainName();
    if (!name.empty())
        domain = name;
}

// Only spaces are trimmed, not tabs: "  ab c " gives "ab c", and a text of spaces alone becomes
// empty.
void TrimBlanks(std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
}
