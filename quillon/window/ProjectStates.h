// The state of a project as the trees show it: checked out, moved out with its host, in use by the
// CAD program, unreachable, or normal.
#pragma once

#include "TavCor_FileAccess20/ProjectRecord.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// Decides project states; keeps each host's project root for the projects that follow, so a
/// refresh looks every root up once.
class ProjectStates {
public:
    /// `unreachableNumbers`: the projects whose path failed the last check.
    explicit ProjectStates(const std::set<uint32_t>& unreachableNumbers) : m_unreachable(unreachableNumbers) {}

    /// The state from a record; `hostUnreachable` when the host did not answer the refresh's ping.
    uint32_t of(const PRJ& record, bool hostUnreachable);
    /// The state by name with a fresh look-up; 0 when the project is not known.
    uint32_t byName(std::string_view name);

    /// True when the project's lock information file exists and cannot be deleted: the CAD program
    /// holds it. A file that no program holds is removed on the way.
    bool inUse(const PRJ& record);

private:
    const std::set<uint32_t>& m_unreachable;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_roots; ///< host, its root
};
