// The shell file operation on the platform's files and the tree operations.
#include "quillon/checkout/ShellFileOperation.h"

#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "platform/UserInterface.h"
#include "quillon/checkout/FileCopy.h"
#include "quillon/checkout/TreeOperations.h"
#include "quillon/checkout/src/DirectoryLevels.h"
#include "quillon/checkout/src/PathLimits.h"

#include <unistd.h>

#include <memory>

namespace {

// Sets the overwrite-all flag for the scope when asked to, and puts the earlier state back.
class OverwriteScope {
public:
    // The flag is read before any change, so the destructor restores exactly the earlier state;
    // when `on` is false the flag is not touched for the scope.
    explicit OverwriteScope(bool on) : m_previous(OverwriteAllFlag()) {
        if (on)
            SetOverwriteAllFlag(true);
    }
    // Restores the saved value on every exit from the scope, including the early break out of the
    // operation loop on cancel.
    ~OverwriteScope() { SetOverwriteAllFlag(m_previous); }
    // Copying is deleted so that only one destructor ever restores the saved flag.
    OverwriteScope(const OverwriteScope&) = delete;
    OverwriteScope& operator=(const OverwriteScope&) = delete;

private:
    bool m_previous;
};

// A real directory goes through DeleteTree, while a file or a symbolic link (also one naming a
// directory) is deleted as a single entry, so a link's target is never walked.
bool DeleteEntry(const std::string& path) {
    if (platform::DirectoryExists(path) && !platform::IsSymbolicLink(path))
        return DeleteTree(path);
    const uint32_t attributes = platform::GetFileAttributes(path);
    // The read-only bit is cleared first so the delete can succeed on such a file; when the
    // attributes cannot be read, the delete is tried as it is.
    if (attributes != platform::kInvalidAttributes && (attributes & platform::kAttributeReadOnly))
        platform::SetFileAttributes(path, attributes & ~platform::kAttributeReadOnly);
    return platform::DeleteFile(path);
}

} // namespace

ShellFileOperation::ShellFileOperation(ShellOperationKind kind, void* owner, uint32_t flags, std::string progressTitle)
    : m_kind(kind), m_owner(owner), m_flags(flags), m_progressTitle(std::move(progressTitle)) {}

// Returns 0 when the lists fit the kind, otherwise a platform error code. Delete needs only
// sources, Rename exactly one source and one target, and with kShellMultipleTargets each source
// needs its own target: three sources and two targets give kErrorInvalidParameter.
int ShellFileOperation::validate() const {
    const bool needsTargets = m_kind != ShellOperationKind::Delete;
    if (m_sources.empty() || (needsTargets && m_targets.empty()))
        return platform::kErrorInvalidParameter;
    if (m_kind == ShellOperationKind::Rename && (m_sources.size() != 1 || m_targets.size() != 1))
        return platform::kErrorInvalidParameter;
    if (needsTargets && (m_flags & kShellMultipleTargets) && m_targets.size() != m_sources.size())
        return platform::kErrorInvalidParameter;
    // Every path of both lists is checked, and the last error of the first failing check becomes
    // the result.
    for (const auto* list : {&m_sources, &m_targets})
        for (const std::string& path : *list)
            if (!CheckPathName(path))
                return static_cast<int>(platform::GetLastError());
    return 0;
}

// With a single target directory "d", a source whose name is "b.txt" goes to "d" joined with
// "b.txt". With paired targets, `index` must be valid in m_targets, which validate ensures by
// equal sizes.
std::string ShellFileOperation::destinationOf(size_t index) const {
    if (m_kind == ShellOperationKind::Delete)
        return {};
    if (m_kind == ShellOperationKind::Rename || (m_flags & kShellMultipleTargets))
        return m_targets[index];
    return platform::JoinPath(m_targets.front(), platform::NameOf(m_sources[index]));
}

// Returns true on success; on failure the caller reads the platform's last error.
bool ShellFileOperation::perform(const std::string& source, const std::string& destination) {
    switch (m_kind) {
    case ShellOperationKind::Copy:
        // A directory is copied as a whole tree, recursively and without a progress window of its
        // own; a file goes through the single-file copy, whose negative result means failure.
        if (platform::DirectoryExists(source))
            return CopyTree(m_owner, source, destination, nullptr, true) != kCopyTreeFailed;
        return CopyFileWithProgress(m_owner, source, destination) >= 0;
    case ShellOperationKind::Move:
        // A plain move is tried first for files and directories alike; only its failure leads to
        // the fallback below.
        if (platform::MoveFile(source, destination, (m_flags & kShellNoConfirmation) != 0))
            return true;
        // A directory cannot be renamed onto another volume: copy it, then remove the original.
        if (platform::GetLastError() != platform::kErrorNotSameDevice || !platform::DirectoryExists(source))
            return false;
        // The `&&` makes the original be deleted only after the copy did not fail.
        return CopyTree(m_owner, source, destination, nullptr, true) != kCopyTreeFailed && DeleteTree(source);
    case ShellOperationKind::Delete:
        return DeleteEntry(source);
    case ShellOperationKind::Rename:
        // Rename never passes the no-confirmation flag on to the move.
        return platform::MoveFile(source, destination, false);
    }
    return false;
}

// Returns 1 on success and 0 otherwise; `result` receives 0, a platform error code,
// kShellResultAborted or kShellResultNotRun. A validation failure returns before anything on disk
// is touched.
int ShellFileOperation::execute(int& result) {
    m_aborted = false;
    result = validate();
    if (result != 0)
        return 0;
    const bool transfer = m_kind == ShellOperationKind::Copy || m_kind == ShellOperationKind::Move;
    const bool multiple = (m_flags & kShellMultipleTargets) != 0;
    // The caller's lists are saved because the marker is appended to m_sources and m_targets
    // below; they are put back after the loop.
    std::vector<std::string> sources = m_sources;
    std::vector<std::string> targets = m_targets;
    if (transfer) {
        std::string failed;
        for (const std::string& target : targets) {
            // With paired targets each target is a full destination path, so only its parent is
            // created; a single target is itself the directory that receives the sources.
            if (!CreateDirectoryLevels(multiple ? platform::ParentOf(target) : std::string_view(target), failed)) {
                result = static_cast<int>(platform::GetLastError());
                return 0;
            }
        }
    }

    // The marker: a file of our own that arrives at the target only when the operation really ran.
    std::string markerSource;
    std::string markerTarget;
    if (transfer) {
        // The process id in the name keeps the markers of concurrent processes apart.
        const std::string name = "ShFileOp" + std::to_string(static_cast<unsigned>(getpid()));
        // The marker's destination is the directory the sources land in: the first target's
        // parent, or the single target itself.
        markerTarget = platform::JoinPath(multiple ? platform::ParentOf(targets.front()) : targets.front(), name);
        markerSource = platform::JoinPath(platform::TempDirectory(), name);
        // A file already standing at the marker's destination would prove nothing afterwards, so
        // no marker is used then; the same happens when the temporary file cannot be created.
        if (platform::FileExists(markerTarget) ||
            !platform::File::open(markerSource, platform::Access::Write, platform::ShareMode::ShareAll,
                                  platform::Disposition::CreateFresh)) {
            markerSource.clear();
        } else {
            // Appended last, the marker travels after every real source. With paired targets it
            // needs its own target; otherwise destinationOf joins its name onto the single target,
            // which yields markerTarget.
            m_sources.push_back(markerSource);
            if (multiple)
                m_targets.push_back(markerTarget);
        }
    }

    std::unique_ptr<platform::ProgressWindow> progress;
    if (!(m_flags & kShellSilent)) {
        progress = platform::userInterface().openProgress(m_owner, m_progressTitle);
        // The total includes the marker entry.
        progress->setTotal(m_sources.size());
    }
    {
        OverwriteScope overwrite((m_flags & kShellNoConfirmation) != 0);
        // The loop ends at the first failure, because a nonzero result fails the condition.
        for (size_t i = 0; i < m_sources.size() && result == 0; ++i) {
            if (progress && progress->cancelled()) {
                result = kShellResultAborted;
                break;
            }
            if (progress)
                progress->setTitle(m_sources[i]);
            if (!perform(m_sources[i], destinationOf(i)))
                result =
                    static_cast<int>(platform::GetLastError() ? platform::GetLastError() : platform::kErrorNotReady);
            if (progress)
                progress->add(1);
            // Pumping events between entries keeps the window responsive, so a cancel can be seen
            // at the next check.
            platform::userInterface().pumpEvents();
        }
    }

    // If every step reported success but the marker never reached its destination, the run is
    // reported as kShellResultNotRun. Both marker copies are deleted either way; after a Move the
    // source copy has gone already.
    if (!markerSource.empty()) {
        const bool arrived = platform::FileExists(markerTarget);
        platform::DeleteFile(markerTarget);
        platform::DeleteFile(markerSource);
        if (result == 0 && !arrived)
            result = kShellResultNotRun;
    }
    // Restores the caller's lists without the marker.
    m_sources = std::move(sources);
    m_targets = std::move(targets);
    // Only a cancel from the progress window sets m_aborted.
    m_aborted = result == kShellResultAborted;
    return result == 0 ? 1 : 0;
}
