// Computer, user and domain names from the host name, the password database and the resolver.
#include "platform/Identity.h"

#include "platform/src/NameResolution.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <pwd.h>
#include <sstream>
#include <system_error>
#include <thread>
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

// The resolver is asked for this machine's canonical name once per process, on a thread of its own,
// and a caller waits for it at most one ping's timeout: a resolver that does not answer must never
// hold up the window for its whole timeout. Until it answers, the other sources of the domain decide;
// a late answer serves the calls after it.
class CanonicalNameOfThisMachine {
public:
    static CanonicalNameOfThisMachine& instance() {
        // Never destroyed: an abandoned look-up may still end after the process began to exit.
        static auto* lookup = new CanonicalNameOfThisMachine;
        return *lookup;
    }

    std::string of(const std::string& host) {
        std::unique_lock lock(m_mutex);
        if (host != m_host) {
            m_host = host;
            m_answered = false;
            m_canonical.clear();
            if (ask(host))
                m_answer.wait_for(lock, kWait, [this] { return m_answered; });
        }
        return m_answered ? m_canonical : std::string();
    }

private:
    static constexpr std::chrono::milliseconds kWait{200};

    bool ask(const std::string& host) {
        try {
            std::thread([this, host] {
                std::string canonical = CanonicalName(host);
                std::lock_guard lock(m_mutex);
                if (host != m_host)
                    return;
                m_canonical = std::move(canonical);
                m_answered = true;
                m_answer.notify_all();
            }).detach();
            return true;
        } catch (const std::system_error&) {
            m_host.clear(); // no thread to ask with: the next call tries again
            return false;
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_answer;
    std::string m_host;
    bool m_answered = false;
    std::string m_canonical;
};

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
        domain = AfterFirstDot(CanonicalNameOfThisMachine::instance().of(host));
    if (domain.empty())
        domain = NisDomain();
    if (domain.empty())
        domain = ResolverDomain();
    return domain.empty() ? ComputerName() : domain;
}

} // namespace platform
