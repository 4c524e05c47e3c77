// Builds the host table from the project list, data.cfg and one ping round: the middle steps of the
// window's full refresh.
#pragma once

#include "quillon/window/HostProbe.h"
#include "quillon/window/HostTable.h"

#include <string>
#include <vector>

/// What the refresh shows while the table is built; step() returns false when the window closes.
class BuildProgress {
public:
    virtual ~BuildProgress() = default;
    virtual void start(int total) = 0;
    virtual bool step() = 0;
};

enum class BuildResult { Done, NoProjectList, Stopped };

class HostTableBuilder {
public:
    HostTableBuilder(HostTable& table, AdminServerName admin, bool pingAllowed, HostProbe& probe);

    /// Reads the project list and data.cfg, labels, pings and decides every host's state.
    BuildResult build(BuildProgress& progress);

    /// Adds a host, and with `project` one of its projects (owner and members from the record). The
    /// record is taken over: it is left empty.
    void add(const std::string& host, PRJ* project);

private:
    HostEntry& hostEntry(const std::string& name);
    void decideLabel(HostEntry& host);
    int resolution(const std::string& name);
    void resolveAll(const std::vector<PRJ>& projects, const std::vector<std::string>& dataHosts);
    const std::string& userName(uint32_t number);
    bool pingAndDecideStates(BuildProgress& progress);

    HostTable& m_table;
    AdminServerName m_admin;
    bool m_pingAllowed;
    HostProbe& m_probe;
    bool m_networked;
    int m_userCount;
    std::vector<std::pair<std::string, int>> m_resolutions; ///< upper-case name, resolver result
    std::vector<std::string> m_userNames;                   ///< by number; filled on first use
    std::vector<bool> m_userKnown;
};

/// The first word of every line of data.cfg in the network administration directory.
std::vector<std::string> DataCfgHosts();
/// True when the host's check-out file lies in the network administration directory.
bool HasCheckoutFile(const std::string& host);
