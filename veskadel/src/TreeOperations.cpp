// Tree removal and copying through the platform's file operations.
#include "veskadel/src/TreeOperations.h"

#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "platform/TreeWalk.h"

#include <sys/stat.h>

#include <cerrno>

namespace veskadel {

namespace {

using platform::EntryKind;
using platform::TreeEntry;
using platform::WalkAction;

/// The first error of a walk's steps, and the walk's own when it could not read a directory.
uint32_t Outcome(platform::WalkResult result, uint32_t stepError) {
    if (stepError != 0)
        return stepError;
    return result == platform::WalkResult::Complete ? 0 : platform::GetLastError();
}

} // namespace

std::string TreeErrorText(uint32_t error) {
    return error == kErrorCancelled ? "The operation was canceled by the user." : platform::ErrorText(error);
}

uint32_t DeleteTree(std::string_view productPath, platform::ProgressWindow& progress) {
    std::string path(productPath);
    while (path.size() > 1 && (path.back() == '\\' || path.back() == '/'))
        path.pop_back();
    progress.startEndless();
    uint32_t error = 0;
    auto remove = [&](const TreeEntry& entry) {
        if (progress.cancelled())
            error = kErrorCancelled;
        else if (!platform::RemoveTreeEntry(entry, true))
            error = platform::GetLastError();
        if (error != 0)
            return WalkAction::Stop;
        progress.add(1);
        return WalkAction::Continue;
    };
    // Links are removed as links, and a volume mounted below is never entered: its directory stays.
    platform::TreeVisitor remover;
    remover.enter = [&](const TreeEntry& entry) {
        return entry.kind == EntryKind::Directory ? WalkAction::Continue : remove(entry);
    };
    remover.leave = [&](const TreeEntry& entry, bool) { return remove(entry); };
    const platform::WalkResult result = platform::WalkTree(platform::ToNativePath(path), {}, remover);
    return result == platform::WalkResult::Missing ? platform::GetLastError() : Outcome(result, error);
}

uint32_t CopyDirectoryContents(std::string_view sourceDirectory, std::string_view targetDirectory,
                               platform::ProgressWindow& progress) {
    progress.startEndless();
    const std::string target = platform::ToNativePath(targetDirectory);
    uint32_t error = 0;
    uint32_t skipped = 0;
    platform::TreeVisitor copier;
    copier.enter = [&](const TreeEntry& entry) {
        if (entry.depth == 0)
            return WalkAction::Continue;
        if (progress.cancelled()) {
            error = kErrorCancelled;
            return WalkAction::Stop;
        }
        const std::string to = target + "/" + entry.relativePath;
        if (entry.kind == EntryKind::Directory) {
            if (mkdir(to.c_str(), 0777) == 0 || errno == EEXIST)
                return WalkAction::Continue;
            error = platform::SetLastErrorFromErrno();
            return WalkAction::Stop;
        }
        if (entry.kind == EntryKind::Special) {
            // A FIFO or device is no file to copy: it is skipped, and the target reports it.
            skipped = platform::kErrorNotSupported;
            return WalkAction::Continue;
        }
        // An existing read-only file is replaced as the shell's copy replaces it; a link is copied as a link.
        struct stat existing;
        if (entry.kind == EntryKind::File && lstat(to.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
            (existing.st_mode & S_IWUSR) == 0)
            chmod(to.c_str(), (existing.st_mode & 07777) | S_IWUSR);
        if (!platform::CopyTreeEntry(entry, to, false)) {
            error = platform::GetLastError();
            return WalkAction::Stop;
        }
        progress.add(static_cast<uint64_t>(entry.facts.st_size));
        return WalkAction::Continue;
    };
    const platform::WalkResult result =
        platform::WalkTree(platform::ToNativePath(sourceDirectory), {.followRoot = true}, copier);
    const uint32_t outcome = result == platform::WalkResult::Missing ? platform::GetLastError() : Outcome(result, error);
    return outcome != 0 ? outcome : skipped;
}

} // namespace veskadel
