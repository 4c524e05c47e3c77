// Tree removal and copying through the platform's file operations.
#include "veskadel/src/TreeOperations.h"

#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"

#include <sys/stat.h>

#include <utility>
#include <vector>

namespace veskadel {

namespace {

using platform::FileInfo;
using platform::FileSearch;

bool IsSymbolicLink(std::string_view productPath) {
    struct stat st;
    return lstat(platform::ToNativePath(productPath).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

/// Visits every entry of a directory until `visit` fails: 0, or the error of the listing or the visit.
template <typename Visit> uint32_t ForEachChild(std::string_view directory, Visit&& visit) {
    FileInfo entry;
    auto search = FileSearch::first(platform::JoinPath(directory, "*"), entry);
    if (!search)
        return platform::GetLastError() == platform::kErrorFileNotFound ? 0 : platform::GetLastError();
    do {
        if (const uint32_t error = visit(entry))
            return error;
    } while (search->next(entry));
    const uint32_t ending = platform::GetLastError();
    return ending == platform::kErrorNoMoreFiles ? 0 : ending;
}

uint32_t DeleteOne(const std::string& path, const FileInfo& info, platform::ProgressWindow& progress) {
    if (progress.cancelled())
        return kErrorCancelled;
    const bool link = IsSymbolicLink(path);
    if (info.isDirectory() && !link) {
        const uint32_t error = ForEachChild(path, [&](const FileInfo& child) {
            return DeleteOne(platform::JoinPath(path, child.name), child, progress);
        });
        if (error)
            return error;
        if (!platform::RemoveDirectory(path))
            return platform::GetLastError();
    } else {
        if (!link && (info.attributes & platform::kAttributeReadOnly) &&
            !platform::SetFileAttributes(path, info.attributes & ~platform::kAttributeReadOnly))
            return platform::GetLastError();
        if (!platform::DeleteFile(path))
            return platform::GetLastError();
    }
    progress.add(1);
    return 0;
}

/// Copies one file, making a read-only target writable when it stands in the way.
uint32_t CopyOneFile(const std::string& from, const std::string& to, const FileInfo& info,
                     platform::ProgressWindow& progress) {
    if (!platform::CopyFile(from, to, false)) {
        const uint32_t error = platform::GetLastError();
        const uint32_t attributes = platform::GetFileAttributes(to);
        const bool readOnlyTarget =
            attributes != platform::kInvalidAttributes && (attributes & platform::kAttributeReadOnly);
        if (error != platform::kErrorAccessDenied || !readOnlyTarget)
            return error;
        if (!platform::SetFileAttributes(to, attributes & ~platform::kAttributeReadOnly) ||
            !platform::CopyFile(from, to, false))
            return platform::GetLastError();
    }
    progress.add(info.size);
    return 0;
}

struct DirectoryIdentity {
    dev_t device;
    ino_t inode;
};

uint32_t CopyTree(const std::string& source, const std::string& target, std::vector<DirectoryIdentity>& path,
                  platform::ProgressWindow& progress) {
    struct stat st;
    if (stat(platform::ToNativePath(source).c_str(), &st) != 0)
        return platform::SetLastErrorFromErrno();
    for (const DirectoryIdentity& above : path)
        if (above.device == st.st_dev && above.inode == st.st_ino)
            return 0; // a link back up the tree: its contents are being copied already
    path.push_back({st.st_dev, st.st_ino});
    const uint32_t error = ForEachChild(source, [&](const FileInfo& child) -> uint32_t {
        if (progress.cancelled())
            return kErrorCancelled;
        const std::string from = platform::JoinPath(source, child.name);
        const std::string to = platform::JoinPath(target, child.name);
        if (!child.isDirectory())
            return CopyOneFile(from, to, child, progress);
        if (!platform::CreateDirectory(to) && platform::GetLastError() != platform::kErrorAlreadyExists)
            return platform::GetLastError();
        return CopyTree(from, to, path, progress);
    });
    path.pop_back();
    return error;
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
    auto info = platform::GetFileInfo(path);
    if (!info)
        return platform::GetLastError();
    return DeleteOne(path, *info, progress);
}

uint32_t CopyDirectoryContents(std::string_view sourceDirectory, std::string_view targetDirectory,
                               platform::ProgressWindow& progress) {
    progress.startEndless();
    std::vector<DirectoryIdentity> path;
    return CopyTree(std::string(sourceDirectory), std::string(targetDirectory), path, progress);
}

} // namespace veskadel
