// Erasing a project: its directory, its record and its attributes.
#pragma once

#include <string_view>

/// The question asked before a project is erased while the confirmation flag is on.
inline constexpr const char* kEraseQuestion = "Remove project <%s>\nDirectory <%s> ?";

/// Erases a project, asking first while the confirmation flag is on. 0 (also when the answer was
/// No: "skiped"), 1 when the question was closed without an answer ("aborted"), -1 for a private
/// project, or the look-up's, permission's or store's code.
int ProjectErase(std::string_view name);
