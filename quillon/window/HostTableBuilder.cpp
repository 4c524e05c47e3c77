// Building the host table.
#include "quillon/window/HostTableBuilder.h"

#include "TavCor_FileAccess20/AdminLines.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/NetworkAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "TavCor_FileAccess20/TextFiles.h"
#include "TavCor_FileAccess20/Users.h"
#include "platform/Encoding.h"
#include "quillon/app/InstallationPaths.h"

#include <algorithm>

// An unreadable or missing data.cfg yields an empty list. Duplicate names are kept here, and
// hostEntry merges them later by name.
std::vector<std::string> DataCfgHosts() {
    std::vector<std::string> hosts;
    auto text = store::ReadTextFile(lffnamC_new(kSlotAdministration, "data.cfg"));
    if (!text)
        return hosts;
    for (std::string_view line : AdminFileLines(*text)) {
        std::vector<std::string> fields = SplitDataCfgLine(line);
        // A word longer than a host name is no host, as for the store's own host list.
        if (!fields.empty() && !fields[0].empty() && fields[0].size() <= kHostNameLengthLimit)
            hosts.push_back(fields[0]);
    }
    return hosts;
}

// Any result other than 1 counts as not checked out.
bool HasCheckoutFile(const std::string& host) {
    return IsHostCheckedOut(host) == 1;
}

// Membership is tested for 32 users per user container, for example 2 containers give users 1 to
// 64.
HostTableBuilder::HostTableBuilder(HostTable& table, AdminServerName admin, bool pingAllowed, HostProbe& probe)
    : m_table(table), m_admin(std::move(admin)), m_pingAllowed(pingAllowed), m_probe(probe), m_networked(lfnetg() != 0),
      m_userCount(32 * lzuGetCountOfUserContainers()) {}

// The order of steps matters. The project list must be read first, and a nonzero result gives
// NoProjectList. All names are resolved in one round before any host is added. Projects are added
// before the data.cfg hosts, so those hosts find existing entries. The ping round and the state
// decisions come last.
BuildResult HostTableBuilder::build(BuildProgress& progress) {
    UserInfo user;
    lzuinfC(user);
    int count = 0;
    std::vector<PRJ> projects;
    if (ltbpliC_new(kSlotAdministration, count, projects, kPrjListVisible, &user) != 0)
        return BuildResult::NoProjectList;
    std::vector<std::string> dataHosts = DataCfgHosts();
    resolveAll(projects, dataHosts);
    progress.start(count);
    for (PRJ& project : projects) {
        // Records numbered 0 are skipped but still count as a progress step.
        if (project.number != 0)
            add(project.host, &project);
        if (!progress.step())
            return BuildResult::Stopped;
    }
    ltbpliC_delete(projects);
    // A host listed only in data.cfg gets an entry with no projects and never passes through
    // decideLabel.
    for (const std::string& host : dataHosts)
        add(host, nullptr);
    return pingAndDecideStates(progress) ? BuildResult::Done : BuildResult::Stopped;
}

// Every name is resolved once, all in one round, so that labelling costs one timeout at most.
void HostTableBuilder::resolveAll(const std::vector<PRJ>& projects, const std::vector<std::string>& dataHosts) {
    std::vector<std::string> names;
    // Names are compared in upper case, so "pc1" and "PC1" are resolved once.
    auto note = [&](const std::string& name) {
        std::string upper = platform::UpperCp1252(name);
        if (std::find(names.begin(), names.end(), upper) == names.end())
            names.push_back(upper);
    };
    for (const PRJ& project : projects)
        if (project.number != 0 && (names.empty() || names.back() != platform::UpperCp1252(project.host)))
            note(project.host);
    for (const std::string& host : dataHosts)
        note(host);
    std::vector<int> results = m_probe.resolve(names);
    for (size_t i = 0; i < names.size(); ++i)
        m_resolutions.emplace_back(names[i], i < results.size() ? results[i] : kHostNotResolvable);
}

// A name missed by the first round is resolved on its own and cached in upper case, so it is asked
// at most once.
int HostTableBuilder::resolution(const std::string& name) {
    std::string upper = platform::UpperCp1252(name);
    for (const auto& [known, result] : m_resolutions)
        if (known == upper)
            return result;
    int result = m_probe.resolve({name}).front();
    m_resolutions.emplace_back(upper, result);
    return result;
}

// An existing entry is reused. A name matching the administration server fills the reserved entry
// 0 while it is still unnamed; it gets state HOST_ADMINSERVER and no label. Any other new host is
// appended with label "?NOVELL?" when it is not resolvable, otherwise "unknown".
HostEntry& HostTableBuilder::hostEntry(const std::string& name) {
    if (HostEntry* host = m_table.find(name))
        return *host;
    std::vector<HostEntry>& hosts = m_table.hosts();
    if (m_admin.matches(name) && hosts.front().name.empty()) {
        hosts.front().name = name;
        hosts.front().state = HOST_ADMINSERVER;
        return hosts.front();
    }
    HostEntry& host = hosts.emplace_back();
    host.name = name;
    host.label = resolution(name) == kHostNotResolvable ? "?NOVELL?" : "unknown";
    return host;
}

// A host that holds projects but that no resolver knows is a NetWare file server: it is never pinged.
void HostTableBuilder::decideLabel(HostEntry& host) {
    if (!host.label.empty() && host.label != "?NOVELL?")
        return;
    if (!m_pingAllowed)
        host.label.clear();
    else if (host.label == "?NOVELL?" || resolution(host.name) == kHostNotResolvable)
        host.label = "NWFS";
    else
        host.label.clear();
}

// Names are fetched with lzugnaC once per number and then cached. The returned reference stays
// valid only until a larger number resizes the vector.
const std::string& HostTableBuilder::userName(uint32_t number) {
    if (number >= m_userNames.size()) {
        m_userNames.resize(number + 1);
        m_userKnown.resize(number + 1, false);
    }
    if (!m_userKnown[number]) {
        m_userNames[number] = lzugnaC(number);
        m_userKnown[number] = true;
    }
    return m_userNames[number];
}

// The host entry is created even when there is no project, which is how data.cfg hosts get in.
// Members are collected only on a network, from users 1 to m_userCount, leaving out the owner.
void HostTableBuilder::add(const std::string& name, PRJ* project) {
    HostEntry& host = hostEntry(name);
    if (!project)
        return;
    ProjectEntry& entry = host.projects.emplace_back();
    // `name` may be the record's own host name: it is not used after the move.
    entry.record = std::move(*project);
    const PRJ& record = entry.record;
    decideLabel(host);
    entry.owner = userName(record.owner);
    if (!m_networked)
        return;
    for (int user = 1; user <= m_userCount; ++user) {
        auto number = static_cast<uint32_t>(user);
        if (number != record.owner && record.isMember(number))
            entry.members.push_back(userName(number));
    }
}

// Only named hosts not labelled "NWFS" are pinged. A missing result or a nonzero one marks the
// host -1. Without ping, `unreachable` stays 0, so no host becomes unreachable.
bool HostTableBuilder::pingAndDecideStates(BuildProgress& progress) {
    std::vector<HostEntry>& hosts = m_table.hosts();
    progress.start(static_cast<int>(hosts.size()));
    if (m_pingAllowed) {
        std::vector<std::string> names;
        std::vector<HostEntry*> pinged;
        for (HostEntry& host : hosts)
            if (!host.name.empty() && host.label != "NWFS") {
                names.push_back(host.name);
                pinged.push_back(&host);
            }
        std::vector<int> results = m_probe.ping(names);
        for (size_t i = 0; i < pinged.size(); ++i)
            pinged[i]->unreachable = i < results.size() && results[i] == 0 ? 0 : -1;
    }
    for (HostEntry& host : hosts) {
        if (host.name.empty())
            continue;
        bool checkedOut = HasCheckoutFile(host.name);
        bool unreachable = host.unreachable == -1;
        // A check-out file wins over unreachability; for example, a data server with a check-out
        // file that did not answer becomes HOST_CHECKEDOUT. Any other state is left unchanged.
        if (host.state == HOST_DATASERVER)
            host.state = checkedOut ? HOST_CHECKEDOUT : unreachable ? HOST_UNREACHABLE : HOST_DATASERVER;
        else if (host.state == HOST_ADMINSERVER)
            host.state = checkedOut ? HOST_ADMIN_CHECKEDOUT : unreachable ? HOST_ADMIN_UNREACHABLE : HOST_ADMINSERVER;
        if (!progress.step())
            return false;
    }
    return true;
}
