// Project states.
#include "quillon/window/ProjectStates.h"

#include "platform/Encoding.h"
#include "platform/ProductPath.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "quillon/window/ItemData.h"

#include <algorithm>
#include <iterator>

// The product path of the record's directory, and in `native` the native path it most likely has: each
// host's project root is resolved once for all its projects.
std::string ProjectStates::projectDirectory(const PRJ& record, std::string& native) {
    std::string directory;
    // A link project's directory is built from its own record, so it needs no host root.
    if (record.status() & kFlagLink) {
        if (build_prj_dir(record, directory) != 0)
            return {};
        native = platform::ToNativePath(directory);
        return directory;
    }
    // Other projects look their host's root up case-insensitively; the first project of a host
    // asks get_prj_root and stores the answer, a failure included as an empty optional, so each
    // host is asked once per refresh.
    auto known = std::find_if(m_roots.begin(), m_roots.end(),
                              [&](const auto& entry) { return platform::EqualsNoCase(entry.first, record.host); });
    if (known == m_roots.end()) {
        std::string root;
        std::optional<std::pair<std::string, std::string>> roots;
        if (get_prj_root(record.host, root) == 0)
            roots.emplace(root, platform::ToNativePath(root));
        m_roots.emplace_back(record.host, std::move(roots));
        known = std::prev(m_roots.end());
    }
    // A host whose root could not be fetched, or a directory that cannot be built inside it, gives
    // an empty path and so no lock file test.
    if (!known->second || make_prj_dir_in(record, known->second->first, directory) != 0)
        return {};
    const std::string& nativeRoot = known->second->second;
    // The native path is the native root plus the directory's last name, with a slash added only
    // when the root does not already end in one.
    native = nativeRoot + (nativeRoot.ends_with('/') ? "" : "/") + platform::Cp1252ToUtf8(platform::NameOf(directory));
    return directory;
}

void ProjectStates::add(const PRJ& record, bool hostUnreachable) {
    // Locked wins over moved out, which wins over an unreachable host; only a project past all
    // three may get a lock file test.
    uint32_t state = PRJ_NORMAL;
    if (record.status() & kFlagLocked)
        state = PRJ_LOCKED;
    else if (record.status() & kFlagMovedOut)
        state = PRJ_BLOCKED;
    else if (hostUnreachable) // a host that did not answer is not asked for the lock file: it could hang
        state = PRJ_UNREACHABLE;
    else {
        LockFileTarget target;
        target.directory = projectDirectory(record, target.native);
        if (!target.directory.empty()) {
            // The index is recorded before this project's state is pushed, so m_tested[i] is the
            // position in m_states of the project behind m_targets[i].
            m_tested.push_back(m_states.size());
            m_targets.push_back(std::move(target));
        }
        // A project whose path failed the last check shows as unreachable even while its lock file
        // is tested; a test that finds it in use still replaces that state in states().
        if (m_unreachable.count(record.number))
            state = PRJ_UNREACHABLE;
    }
    m_states.push_back(state);
}

void ProjectStates::addByName(std::string_view name) {
    PRJ record;
    // A failed look-up pushes state 0 and no test.
    if (get_project_info(PadProjectName(name), record) != 0)
        m_states.push_back(0);
    else
        add(record, false);
}

void ProjectStates::start(bool everyProject) {
    // The targets collected so far move into the round.
    m_round = std::make_unique<LockFileRound>(m_lockFiles, std::move(m_targets), everyProject);
}

const std::vector<uint32_t>& ProjectStates::states() {
    // Without an earlier start, a round begins here with everyProject false.
    if (!m_round)
        start(false);
    const std::vector<char>& inUse = m_round->answers();
    // inUse[i] answers for m_tested[i]; the loop stops at the shorter list, and clearing m_tested
    // keeps a second call from applying the same answers again.
    for (size_t i = 0; i < m_tested.size() && i < inUse.size(); ++i)
        if (inUse[i])
            m_states[m_tested[i]] = PRJ_INUSE;
    m_tested.clear();
    return m_states;
}
