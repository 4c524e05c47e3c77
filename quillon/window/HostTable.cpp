// Look-ups in the host table.
#include "quillon/window/HostTable.h"

#include "platform/Encoding.h"

// An empty name or address never matches, so an empty `host` cannot match an unset field.
bool AdminServerName::matches(const std::string& host) const {
    return (!name.empty() && platform::EqualsNoCase(host, name)) ||
           (!address.empty() && platform::EqualsNoCase(host, address));
}

HostEntry* HostTable::find(const std::string& name) {
    // Unnamed entries are skipped, so the reserved entry 0 cannot be found while it has no name.
    // The first match wins.
    for (HostEntry& host : m_hosts)
        if (!host.name.empty() && platform::EqualsNoCase(host.name, name))
            return &host;
    return nullptr;
}

const HostEntry* HostTable::find(const std::string& name) const {
    // The const overload reuses the non-const search, which changes nothing.
    return const_cast<HostTable*>(this)->find(name);
}
