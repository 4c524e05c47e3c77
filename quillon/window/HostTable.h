// The host table: every host of the installation with its projects, built by the refresh and read by
// both trees, the status bar and the periodic check. Entry 0 is reserved for the administration
// server; while it has no name it is shown nowhere.
#pragma once

#include "TavCor_FileAccess20/ProjectRecord.h"
#include "quillon/window/ItemData.h"

#include <cstdint>
#include <string>
#include <vector>

/// A project of a host, as the project list gave it.
struct ProjectEntry {
    PRJ record;
    std::string secondText; ///< shown as the first child; empty until the path is needed
    std::string owner;
    std::vector<std::string> members;
    uint32_t state = PRJ_NORMAL; ///< decided when the trees are filled
};

struct HostEntry {
    std::string name;
    std::string label; ///< "unknown", "?NOVELL?", "NWFS" or empty
    uint32_t state = HOST_DATASERVER;
    int unreachable = 0; ///< -1 when the host did not answer the refresh's ping
    std::vector<ProjectEntry> projects;
};

/// The administration server: its name, and its address text when it is this computer.
struct AdminServerName {
    std::string name;
    std::string address;
    bool matches(const std::string& host) const;
};

class HostTable {
public:
    HostTable() : m_hosts(1) {}

    std::vector<HostEntry>& hosts() { return m_hosts; }
    const std::vector<HostEntry>& hosts() const { return m_hosts; }
    /// The entry of a host (case ignored); null when there is none.
    HostEntry* find(const std::string& name);
    const HostEntry* find(const std::string& name) const;
    void clear() { m_hosts.assign(1, HostEntry()); }

private:
    std::vector<HostEntry> m_hosts;
};
