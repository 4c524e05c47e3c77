// Computer, user and domain names from the host name, the password database and the resolver.
#include "platform/Identity.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <netdb.h>
#include <pwd.h>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

constexpr size_t kMaxComputerNameLength = 15;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string HostName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

std::string AfterFirstDot(const std::string& name) {
    size_t dot = name.find('.');
    if (dot == std::string::npos || dot + 1 >= name.size())
        return {};
    std::string rest = name.substr(dot + 1);
    if (rest.back() == '.')
        rest.pop_back();
    return rest;
}

std::string CanonicalName(const std::string& host) {
    addrinfo hints{};
    hints.ai_flags = AI_CANONNAME;
    addrinfo* result = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0)
        return {};
    std::string canonical = result->ai_canonname ? result->ai_canonname : "";
    freeaddrinfo(result);
    return canonical;
}

std::string NisDomain() {
    char name[256] = {};
    if (getdomainname(name, sizeof name - 1) != 0)
        return {};
    std::string domain = name;
    return domain == "(none)" ? "" : domain;
}

// The "domain" line of resolv.conf, else the first name of its "search" line.
std::string ResolverDomain() {
    std::ifstream conf("/etc/resolv.conf");
    std::string line;
    std::string search;
    while (std::getline(conf, line)) {
        std::istringstream words(line);
        std::string keyword;
        std::string first;
        words >> keyword >> first;
        if (keyword == "domain" && !first.empty())
            return first;
        if (keyword == "search" && search.empty())
            search = first;
    }
    return search == "." ? "" : search;
}

} // namespace

std::string ComputerName() {
    std::string name = Environment("COMPUTERNAME");
    if (!name.empty())
        return name;
    name = HostName();
    name = name.substr(0, std::min(name.find('.'), kMaxComputerNameLength));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name;
}

std::string UserName() {
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(bufferSize > 0 ? static_cast<size_t>(bufferSize) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return Environment("USER");
}

std::string DomainName() {
    std::string domain = Environment("USERDOMAIN");
    if (!domain.empty())
        return domain;
    const std::string host = HostName();
    domain = AfterFirstDot(host);
    if (domain.empty() && !host.empty())
        domain = AfterFirstDot(CanonicalName(host));
    if (domain.empty())
        domain = NisDomain();
    if (domain.empty())
        domain = ResolverDomain();
    return domain.empty() ? ComputerName() : domain;
}

} // namespace platform
