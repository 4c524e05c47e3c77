// Copying, deleting and measuring directory trees.
#include "quillon/checkout/TreeOperations.h"

#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "platform/TreeWalk.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/checkout/src/CopyMessages.h"
#include "quillon/checkout/src/DirectoryLevels.h"
#include "quillon/checkout/src/FoundFileCopy.h"
#include "quillon/checkout/src/PathLimits.h"
#include "quillon/checkout/src/TargetDirectories.h"

#include <sys/stat.h>

#include <string>

namespace {

using platform::Answer;
using platform::Buttons;
using platform::EntryKind;
using platform::TreeEntry;
using platform::WalkAction;

/// The product path of a walked entry below a root given as a product path.
std::string ProductPathOf(const std::string& root, const TreeEntry& entry) {
    // The root entry at depth 0 has an empty relative path and maps to the root itself.
    if (entry.relativePath.empty())
        return root;
    // The walk reports UTF-8 with '/'; converting to cp1252 and backslashes gives product form, so
    // "sub/a.txt" becomes "sub\a.txt" joined onto the root.
    std::string relative = platform::Utf8ToCp1252(entry.relativePath);
    for (char& c : relative)
        if (c == '/')
            c = '\\';
    return platform::JoinPath(root, relative);
}

/// Removes one entry, clearing its read-only flag first; while that fails the user may retry.
void RemoveWithRetry(const TreeEntry& entry, const std::string& path) {
    // Tries again for as long as the user answers Retry; any other answer leaves the entry in
    // place and returns.
    while (!platform::RemoveTreeEntry(entry, true)) {
        const bool directory = entry.kind == EntryKind::Directory;
        // A directory's message names the path directly, while a file's message uses message text
        // 3,3 for the path.
        const Answer answer = directory
                                  ? ShowFailure(nullptr, "Can't delete (%s)!\n\n%s", path, Buttons::RetryCancel)
                                  : ShowFailure(nullptr, "%s\n\n%s", GetMessageText(3, 3, path), Buttons::RetryCancel);
        if (answer != Answer::Retry)
            return;
    }
}

} // namespace

// Copies everything with "*" and discards the completeness flag, so callers see only the byte
// total or kCopyTreeFailed.
uint64_t CopyTree(void* owner, std::string_view source, std::string_view target, platform::ProgressWindow* progress,
                  bool recursive) {
    bool complete = true;
    return CopyTreeMatching(owner, source, target, progress, recursive, "*", complete);
}

// Returns the bytes copied: 0 for a refused source, and kCopyTreeFailed only when the target root
// cannot be checked or created. `complete` turns false for each entry that failed and for a walk
// that ends early.
uint64_t CopyTreeMatching(void* owner, std::string_view source, std::string_view target,
                          platform::ProgressWindow* progress, bool recursive, std::string_view pattern,
                          bool& complete) {
    const std::string from(source);
    const std::string to(target);
    // A link standing for the whole tree would carry the copy out of the share that holds it: it is
    // refused as a link on the way to a directory is, also when it is planted while the copy starts.
    auto refuseSource = [&] {
        // Makes the reported error path-not-found whenever the last error would otherwise read as
        // success or file-not-found.
        if (platform::GetLastError() == platform::kErrorSuccess ||
            platform::GetLastError() == platform::kErrorFileNotFound)
            platform::SetLastError(platform::kErrorPathNotFound);
        ShowFailure(owner, "FindFirstFile(%s) failed !\n\n%s", platform::JoinPath(from, "*.*"));
        complete = false;
    };
    // The source is checked before the target is created, so a refused source creates nothing.
    if (!CheckPathName(from) || platform::IsSymbolicLink(from) || !platform::DirectoryExists(from)) {
        refuseSource();
        return 0;
    }
    // `failed` starts as the target, so the message names it also when the name check fails.
    std::string failed = to;
    if (!CheckPathName(to) || !CreateDirectoryLevels(to, failed)) {
        ShowFailure(owner, "Can't create directory [%s].\n\n%s", failed);
        complete = false;
        return kCopyTreeFailed;
    }
    uint64_t total = 0;
    TargetDirectories targets;
    platform::TreeVisitor copier;
    copier.enter = [&](const TreeEntry& entry) {
        // The root must still be a directory when the walk reaches it; a file or link found there
        // stops the walk as a refused source.
        if (entry.depth == 0 && entry.kind != EntryKind::Directory) {
            platform::SetLastError(platform::kErrorPathNotFound);
            refuseSource();
            return WalkAction::Stop;
        }
        if (entry.depth == 0)
            return WalkAction::Continue;
        const std::string path = ProductPathOf(from, entry);
        const std::string copy = ProductPathOf(to, entry);
        // Only non-directories are filtered by the pattern, matched against the cp1252 name;
        // directories are always entered, so matching files deeper down are found.
        if (entry.kind != EntryKind::Directory && !platform::WildcardMatch(pattern, platform::Utf8ToCp1252(entry.name)))
            return WalkAction::Continue;
        switch (entry.kind) {
        case EntryKind::Directory:
            if (!recursive) // only the directory's own files travel
                return WalkAction::SkipChildren;
            // A directory that cannot be created skips its own subtree, while its siblings are
            // still copied.
            if (!CreateDirectoryLevels(copy, failed)) {
                ShowFailure(owner, "Can't create directory [%s].\n\n%s", failed);
                complete = false;
                return WalkAction::SkipChildren;
            }
            return WalkAction::Continue;
        case EntryKind::SymbolicLink: // copied as the link it is: what it names lies outside the tree
            if (!platform::CopyTreeEntry(entry, platform::ToNativePath(copy), false)) {
                ShowFailure(owner, "_tfopen(%s) failed !\n\n%s", copy);
                complete = false;
            }
            return WalkAction::Continue;
        case EntryKind::Special: // a FIFO or device would block the copy
            // The error is set so that the failure box shows not-supported.
            platform::SetLastError(platform::kErrorNotSupported);
            ShowFailure(owner, "_tfopen(%s) failed !\n\n%s", path);
            complete = false;
            return WalkAction::Continue;
        case EntryKind::File:
            break;
        }
        const std::string name = platform::Utf8ToCp1252(entry.name);
        const std::string directory(platform::ParentOf(copy));
        // The fast path applies only when the name is new in the target directory without regard
        // to case. After a success the name is recorded, so a later case twin from the same source
        // takes the full copy.
        if (auto native = targets.newEntry(directory, name, entry.name)) {
            if (progress)
                progress->setTitle(copy);
            if (platform::CopyTreeEntry(entry, *native, true)) {
                targets.added(directory, name);
                // The size comes from the walk's own stat data and is counted in bytes, as the
                // progress total is.
                total += static_cast<uint64_t>(entry.facts.st_size);
                if (progress)
                    progress->add(static_cast<uint64_t>(entry.facts.st_size));
                platform::userInterface().pumpEvents();
                return WalkAction::Continue;
            }
            // The full copy asks and reports what went wrong (a full disk, a name taken meanwhile).
        }
        // The full copy is reached when the name exists there already or the fast copy failed.
        // CopyFoundFile returns the bytes copied, 0 for nothing copied without a failure, or a
        // negative value on failure.
        platform::FileInfo found;
        auto source = platform::OpenTreeFile(entry, found);
        if (!source) {
            ShowFailure(owner, "_tfopen(%s) failed !\n\n%s", path);
            complete = false;
            return WalkAction::Continue;
        }
        if (progress)
            progress->setTitle(copy);
        const int64_t copied = CopyFoundFile(owner, path, std::move(*source), found, copy, progress);
        if (copied > 0)
            total += static_cast<uint64_t>(copied);
        else if (copied < 0)
            complete = false;
        platform::userInterface().pumpEvents();
        return WalkAction::Continue;
    };
    // A walk that does not complete marks the copy incomplete, but the bytes copied so far are
    // still returned.
    if (platform::WalkTree(platform::ToNativePath(from), {.recursive = recursive}, copier) !=
        platform::WalkResult::Complete)
        complete = false;
    return total;
}

// Files and links are removed on entering, directories on leaving after their contents, so each
// directory is empty when it goes; the root is removed last.
bool DeleteTree(std::string_view path) {
    const std::string directory(path);
    if (!CheckPathName(directory)) {
        ShowFailure(nullptr, "Can't delete (%s)!\n\n%s", directory);
        return false;
    }
    // Links are removed as links and a volume mounted below stays whole.
    platform::TreeVisitor remover;
    remover.enter = [&](const TreeEntry& entry) {
        if (entry.kind != EntryKind::Directory)
            RemoveWithRetry(entry, ProductPathOf(directory, entry));
        return WalkAction::Continue;
    };
    remover.leave = [&](const TreeEntry& entry, bool) {
        RemoveWithRetry(entry, ProductPathOf(directory, entry));
        return WalkAction::Continue;
    };
    const std::string native = platform::ToNativePath(directory);
    // The walk's own result is ignored: success means that lstat finds nothing at the path
    // afterwards, whatever single removals failed.
    platform::WalkTree(native, {}, remover);
    struct stat st;
    return lstat(native.c_str(), &st) != 0;
}

// Sums the sizes of regular files whose cp1252 name matches; directories, links and special
// entries add nothing.
uint64_t TreeSize(std::string_view directory, std::string_view pattern, bool recursive) {
    uint64_t total = 0;
    platform::TreeVisitor sizes;
    sizes.enter = [&](const TreeEntry& entry) {
        if (entry.kind == EntryKind::File && platform::WildcardMatch(pattern, platform::Utf8ToCp1252(entry.name))) {
            total += static_cast<uint64_t>(entry.facts.st_size);
            platform::userInterface().pumpEvents();
        }
        return WalkAction::Continue;
    };
    platform::WalkTree(platform::ToNativePath(directory), {.recursive = recursive}, sizes);
    return total;
}
