// The state of a project as the trees show it: checked out, moved out with its host, in use by the
// CAD program, unreachable, or normal.
#pragma once

#include "TavCor_FileAccess20/ProjectRecord.h"
#include "quillon/window/LockFileCache.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// Decides the states of many projects: what the records tell at once, the lock file tests of the
/// rest on worker threads (started by `start`, so the caller can build its items meanwhile).
class ProjectStates {
public:
    /// `unreachableNumbers`: the projects whose path failed the last check.
    ProjectStates(const std::set<uint32_t>& unreachableNumbers, LockFileCache& lockFiles)
        : m_unreachable(unreachableNumbers), m_lockFiles(lockFiles) {}

    /// Adds a project; `hostUnreachable` when its host did not answer the refresh's ping.
    void add(const PRJ& record, bool hostUnreachable);
    /// Adds a project by name with a fresh look-up; an unknown project has the state 0.
    void addByName(std::string_view name);
    /// The state of project `index` as far as its record tells, before its lock file is tested.
    uint32_t provisional(size_t index) const { return m_states[index]; }
    /// Starts the lock file tests; `everyProject`: the projects added are all there are.
    void start(bool everyProject);
    /// The states in the order added (waits for the tests).
    const std::vector<uint32_t>& states();

private:
    std::string projectDirectory(const PRJ& record, std::string& native);

    const std::set<uint32_t>& m_unreachable;
    LockFileCache& m_lockFiles;
    std::vector<uint32_t> m_states;
    std::vector<size_t> m_tested; ///< the projects whose lock file is tested, one per target
    std::vector<LockFileTarget> m_targets;
    std::unique_ptr<LockFileRound> m_round;
    std::vector<std::pair<std::string, std::optional<std::pair<std::string, std::string>>>> m_roots; ///< host, root
};
