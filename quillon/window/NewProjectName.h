// The name New project gives a project: the first of the candidate names that is not taken.
#pragma once

#include <optional>
#include <string>

/// Candidates tried: the plain name and 99 numbered ones.
inline constexpr int kNewProjectCandidates = 100;

/// Candidate `index`: 0 is numbered message 2/5, 1 to 99 numbered message 2/6 with the number.
std::string NewProjectCandidate(int index);
/// The first candidate that the administration does not know; nothing after 100 tries.
std::optional<std::string> FreeNewProjectName();
