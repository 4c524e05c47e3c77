// The bulk loop over a work list with its retry box, and the two steps it runs on each target:
// removing a directory below the target and copying a source directory into the target.
#pragma once

#include "veskadel/src/WorkList.h"

#include <functional>
#include <string>
#include <string_view>

namespace veskadel {

/// The longest path the steps build (their buffers hold 262 characters with the terminator).
inline constexpr std::size_t kLongestStepPath = 261;
/// The error of a target whose path does not fit.
inline constexpr std::string_view kInternalStringError = "Internal String error";

/// The texts and window the bulk loop shows its progress and retry box with.
struct BulkDialog {
    void* owner = nullptr;
    std::string caption;
    std::string heading;
    std::string trailer;
};

/// A step run on one target: the text of its failure, empty on success.
using BulkStep = std::function<std::string(const WorkItem&)>;

/// The retry box's text: the heading, the names of the first ten failed targets, "..." when more
/// failed, and the trailer, each on its own line; empty when no target failed.
std::string RetryText(const WorkList& list, std::string_view heading, std::string_view trailer);

/// Runs the step on every target not yet done until all succeeded or the user declines to retry.
/// Always 0.
int RunBulkLoop(WorkList& list, const BulkStep& step, const BulkDialog& dialog);

/// Removes item path + relative path with everything below it; a missing target counts as removed.
std::string removeSingleDirectoryWithGui(const WorkItem& item, std::string_view relativePath, const BulkDialog& dialog);

/// Creates the target with its parents when missing, then copies the source directory's entries into
/// it, overwriting existing files.
std::string CopySourceIntoTarget(const WorkItem& item, std::string_view sourceDirectory, const BulkDialog& dialog);

} // namespace veskadel
