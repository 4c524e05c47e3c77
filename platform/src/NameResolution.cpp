// Name resolution through getaddrinfo, with a pool of worker threads for many names at once.
#include "platform/src/NameResolution.h"

#include "platform/LastError.h"
#include "platform/Network.h"
#include "platform/src/SocketError.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <string_view>
#include <sys/eventfd.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

// True when the last label is "invalid" in any case, with one trailing dot ignored.
// "host.INVALID." and "invalid" match. "notinvalid" does not: its last seven characters match, but
// name[2] is 't', not a dot.
bool IsInvalidDomain(std::string_view name) {
    if (!name.empty() && name.back() == '.')
        name.remove_suffix(1);
    constexpr std::string_view kInvalid = "invalid";
    if (name.size() < kInvalid.size())
        return false;
    std::string_view last = name.substr(name.size() - kInvalid.size());
    for (size_t i = 0; i < last.size(); ++i)
        if ((last[i] | 0x20) != kInvalid[i])
            return false;
    return name.size() == kInvalid.size() || name[name.size() - kInvalid.size() - 1] == '.';
}

int ResolverError(int code, int savedErrno) {
    switch (code) {
    case EAI_AGAIN:
        return kPingNameServerFailed;
    case EAI_FAIL:
        return kPingNameFailure;
    case EAI_MEMORY:
        return kErrorNotEnoughMemory;
    case EAI_SYSTEM:
        return SocketErrorFromErrno(savedErrno);
    default:
        // Every other resolver code, such as an unknown name, is reported as host not found.
        return kErrorHostNotFound;
    }
}

// Atomic so that ReplaceResolverCall can swap the function while worker threads load it for
// lookups.
std::atomic<ResolverCall> g_resolverCall{&::getaddrinfo};

// An address literal never waits for the resolver: only other names go through the replaceable call.
ResolvedAddress Lookup(const std::string& name, int flags) {
    ResolvedAddress result;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // The SOCK_STREAM hint keeps getaddrinfo from listing each address once per socket type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    addrinfo* list = nullptr;
    ResolverCall call = (flags & AI_NUMERICHOST) ? &::getaddrinfo : g_resolverCall.load();
    int code = call(name.c_str(), nullptr, &hints, &list);
    if (code != 0) {
        // errno is passed at once, before any other call can change it, for the EAI_SYSTEM case.
        result.error = ResolverError(code, errno);
        return result;
    }
    // Takes the first IPv4 entry and otherwise the first entry of any family: a list of [IPv6,
    // IPv4] yields the IPv4 address.
    const addrinfo* chosen = list;
    for (const addrinfo* entry = list; entry; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET) {
            chosen = entry;
            break;
        }
    }
    std::memcpy(&result.address, chosen->ai_addr, chosen->ai_addrlen);
    result.length = chosen->ai_addrlen;
    freeaddrinfo(list);
    return result;
}

} // namespace

ResolverCall ReplaceResolverCall(ResolverCall call) {
    return g_resolverCall.exchange(call);
}

std::string CanonicalName(const std::string& name) {
    addrinfo hints{};
    hints.ai_flags = AI_CANONNAME;
    addrinfo* list = nullptr;
    // Unlike Lookup, this sends even address literals through the replaceable call. Any failure
    // gives an empty name.
    if (g_resolverCall.load()(name.c_str(), nullptr, &hints, &list) != 0)
        return {};
    std::string canonical = list->ai_canonname ? list->ai_canonname : "";
    freeaddrinfo(list);
    return canonical;
}

// True means the result is final without asking the resolver. Empty names and names under
// "invalid" fail with host not found, and address literals resolve numerically. False means the
// name needs the resolver.
bool ResolveAtOnce(const std::string& name, ResolvedAddress& result) {
    if (name.empty() || IsInvalidDomain(name)) {
        result = {kErrorHostNotFound, {}, 0};
        return true;
    }
    ResolvedAddress numeric = Lookup(name, AI_NUMERICHOST);
    // A failed numeric lookup only means the name is not a literal; its error is never reported.
    if (numeric.error != 0)
        return false;
    result = numeric;
    return true;
}

ResolvedAddress ResolveName(const std::string& name) {
    ResolvedAddress result;
    if (ResolveAtOnce(name, result))
        return result;
    return Lookup(name, 0);
}

std::string AddressText(const ResolvedAddress& resolved) {
    char text[INET6_ADDRSTRLEN] = {};
    const void* raw = nullptr;
    if (resolved.address.ss_family == AF_INET)
        raw = &reinterpret_cast<const sockaddr_in&>(resolved.address).sin_addr;
    else if (resolved.address.ss_family == AF_INET6)
        raw = &reinterpret_cast<const sockaddr_in6&>(resolved.address).sin6_addr;
    // An unknown family or a failed conversion gives an empty string.
    if (!raw || !inet_ntop(resolved.address.ss_family, raw, text, sizeof text))
        return {};
    return text;
}

ResolverPool::ResolverPool(std::vector<std::string> names) : m_names(std::move(names)) {
    // A non-blocking counter that each result raises, so a caller can wait on the descriptor for
    // new results. The constructor throws if the counter cannot be created.
    m_event = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_event < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
}

ResolverPool::~ResolverPool() {
    close(m_event);
}

std::shared_ptr<ResolverPool> ResolverPool::start(std::vector<std::string> names, size_t maxWorkers) {
    std::shared_ptr<ResolverPool> pool(new ResolverPool(std::move(names)));
    const size_t workers = std::min(maxWorkers, pool->m_names.size());
    size_t started = 0;
    for (; started < workers; ++started) {
        try {
            // Each worker holds its own shared reference to the pool, so the pool lives on after
            // the caller drops it until every worker returns.
            std::thread([self = pool] { self->work(); }).detach();
        } catch (const std::system_error&) {
            // After a failed thread start no more are tried; the workers already running share the
            // whole list.
            break;
        }
    }
    // If no thread started at all, every name fails with not enough memory. m_next is set to the
    // end so nothing is claimed later, and the counter is raised so a waiting caller wakes.
    if (started == 0 && !pool->m_names.empty()) {
        // Not even one thread: every name fails now rather than waiting for nobody.
        std::lock_guard lock(pool->m_mutex);
        for (size_t i = 0; i < pool->m_names.size(); ++i)
            pool->m_results.push_back({i, {kErrorNotEnoughMemory, {}, 0}});
        pool->m_next = pool->m_names.size();
        eventfd_write(pool->m_event, 1);
    }
    return pool;
}

void ResolverPool::work() {
    for (;;) {
        size_t index;
        {
            std::lock_guard lock(m_mutex);
            if (m_abandoned || m_next >= m_names.size())
                return;
            // Each index is claimed exactly once under the lock. The lookup itself runs unlocked,
            // so workers resolve in parallel.
            index = m_next++;
        }
        ResolvedAddress resolved = ResolveName(m_names[index]);
        std::lock_guard lock(m_mutex);
        // After abandon the result is dropped and the worker ends; a lookup that has already
        // started still runs to its end.
        if (m_abandoned)
            return;
        // Results arrive in completion order, not name order; the index tells which name each
        // result belongs to.
        m_results.push_back({index, resolved});
        eventfd_write(m_event, 1);
    }
}

std::vector<ResolverPool::Result> ResolverPool::takeResults() {
    eventfd_t ignored;
    // Reading the counter resets it to zero, and the non-blocking read returns at once when
    // nothing is pending. Clearing it before taking the list means any result added later raises
    // the counter again, so none waits unsignalled. A wake-up may therefore find an empty list.
    eventfd_read(m_event, &ignored);
    std::lock_guard lock(m_mutex);
    return std::exchange(m_results, {});
}

void ResolverPool::abandon() {
    std::lock_guard lock(m_mutex);
    // Workers see the flag at their next check and return, dropping their references to the pool.
    m_abandoned = true;
}

} // namespace platform
