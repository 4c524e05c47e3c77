// Copying, deleting and measuring directory trees.
#include "quillon/checkout/TreeOperations.h"

#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/checkout/src/CopyMessages.h"
#include "quillon/checkout/src/DirectoryLevels.h"
#include "quillon/checkout/src/DirectoryWalk.h"
#include "quillon/checkout/src/FoundFileCopy.h"
#include "quillon/checkout/src/PathLimits.h"

#include <string>

namespace {

using platform::Answer;
using platform::Buttons;

// Deletes one file (or link), clearing its read-only flag first; while that fails the user may retry.
void DeleteWithRetry(const std::string& path) {
    const uint32_t attributes = platform::GetFileAttributes(path);
    if (attributes != platform::kInvalidAttributes && (attributes & platform::kAttributeReadOnly))
        platform::SetFileAttributes(path, attributes & ~platform::kAttributeReadOnly);
    while (!platform::DeleteFile(path)) {
        if (ShowFailure(nullptr, "%s\n\n%s", GetMessageText(3, 3, path), Buttons::RetryCancel) != Answer::Retry)
            return;
    }
}

// Every entry of a directory except "." and ".."; names beginning with a dot are ordinary files here.
template <typename Visit> void ForEachEntry(const std::string& directory, Visit visit) {
    platform::FileInfo entry;
    auto search = platform::FileSearch::first(platform::JoinPath(directory, "*"), entry);
    if (!search)
        return;
    do {
        visit(entry, platform::JoinPath(directory, entry.name));
    } while (search->next(entry));
}

} // namespace

uint64_t CopyTree(void* owner, std::string_view source, std::string_view target, platform::ProgressWindow* progress,
                  bool recursive) {
    const std::string from(source);
    const std::string to(target);
    if (!CheckPathName(from) || !platform::DirectoryExists(from)) {
        if (platform::GetLastError() == platform::kErrorSuccess ||
            platform::GetLastError() == platform::kErrorFileNotFound)
            platform::SetLastError(platform::kErrorPathNotFound);
        ShowFailure(owner, "FindFirstFile(%s) failed !\n\n%s", platform::JoinPath(from, "*.*"));
        return 0;
    }
    std::string failed = to;
    if (!CheckPathName(to) || !CreateDirectoryLevels(to, failed)) {
        ShowFailure(owner, "Can't create directory [%s].\n\n%s", failed);
        return kCopyTreeFailed;
    }
    uint64_t total = 0;
    ForEachEntry(from, [&](const platform::FileInfo& entry, const std::string& path) {
        const std::string copy = platform::JoinPath(to, entry.name);
        if (entry.isDirectory()) {
            if (!recursive || IsSymbolicLink(path))
                return;
            const uint64_t copied = CopyTree(owner, path, copy, progress, true);
            if (copied != kCopyTreeFailed)
                total += copied;
            return;
        }
        if (progress)
            progress->setTitle(copy);
        const int64_t copied = CopyFoundFile(owner, path, entry, copy, progress);
        if (copied > 0)
            total += static_cast<uint64_t>(copied);
        platform::userInterface().pumpEvents();
    });
    return total;
}

bool DeleteTree(std::string_view path) {
    const std::string directory(path);
    if (!CheckPathName(directory)) {
        ShowFailure(nullptr, "Can't delete (%s)!\n\n%s", directory);
        return false;
    }
    ForEachEntry(directory, [](const platform::FileInfo& entry, const std::string& child) {
        if (entry.isDirectory() && !IsSymbolicLink(child))
            DeleteTree(child);
        else
            DeleteWithRetry(child);
    });
    if (!platform::DirectoryExists(directory))
        return true;
    while (!platform::RemoveDirectory(directory)) {
        if (ShowFailure(nullptr, "Can't delete (%s)!\n\n%s", directory, Buttons::RetryCancel) != Answer::Retry)
            break;
    }
    return !platform::DirectoryExists(directory);
}

uint64_t TreeSize(std::string_view directory, std::string_view pattern, bool recursive) {
    return SumFileSizes(platform::ToNativePath(directory), pattern, recursive);
}
