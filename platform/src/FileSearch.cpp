// Directory searches in the first / next / close shape, with case-insensitive wildcard names.
#include "platform/FileSystem.h"

#include "platform/Encoding.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "platform/src/FileFacts.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

namespace platform {

namespace {

bool HasWildcard(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

bool IsDotEntry(std::string_view name) {
    return name == "." || name == "..";
}

} // namespace

// The directory handle moves over and the source is left without one, so only one object ever
// closes it.
FileSearch::FileSearch(FileSearch&& other) noexcept
    : m_dir(other.m_dir), m_directory(std::move(other.m_directory)), m_pattern(std::move(other.m_pattern)) {
    other.m_dir = nullptr;
}

// Self-assignment is skipped; otherwise our own handle is closed before taking the other's.
FileSearch& FileSearch::operator=(FileSearch&& other) noexcept {
    if (this != &other) {
        close();
        m_dir = other.m_dir;
        m_directory = std::move(other.m_directory);
        m_pattern = std::move(other.m_pattern);
        other.m_dir = nullptr;
    }
    return *this;
}

FileSearch::~FileSearch() {
    close();
}

// Closing twice is harmless because the handle is cleared, which the destructor and move
// assignment rely on.
void FileSearch::close() {
    if (m_dir)
        closedir(static_cast<DIR*>(m_dir));
    m_dir = nullptr;
}

std::optional<FileSearch> FileSearch::first(std::string_view pattern, FileInfo& entry) {
    const std::string_view directoryPart = ParentOf(pattern);
    const std::string_view namePattern = NameOf(pattern);
    // A pattern without a directory part searches the current directory.
    const std::string directory = directoryPart.empty() ? std::string(".") : ToNativePath(directoryPart);

    // The returned search then holds no handle, so its next call at once reports no more files.
    if (!HasWildcard(namePattern)) {
        // One name: look it up directly instead of reading a possibly large directory.
        struct stat st;
        if (stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            SetLastError(kErrorPathNotFound);
            return std::nullopt;
        }
        // An empty name, "." or ".." never matches and is reported as file not found.
        auto info = namePattern.empty() || IsDotEntry(namePattern) ? std::nullopt : ReadFileInfo(ToNativePath(pattern));
        if (!info) {
            SetLastError(kErrorFileNotFound);
            return std::nullopt;
        }
        entry = std::move(*info);
        SetLastError(kErrorSuccess);
        return FileSearch();
    }

    DIR* dir = opendir(directory.c_str());
    if (!dir) {
        // A missing or non-directory path gives path not found; other failures map from errno.
        SetLastError(errno == ENOENT || errno == ENOTDIR ? kErrorPathNotFound : ErrorFromErrno(errno));
        return std::nullopt;
    }
    FileSearch search;
    search.m_dir = dir;
    search.m_directory = directory;
    search.m_pattern = namePattern;
    // The first match is read at once; with none the error is file not found rather than no more
    // files, and the search's destructor closes the handle.
    if (!search.next(entry)) {
        SetLastError(kErrorFileNotFound);
        return std::nullopt;
    }
    return search;
}

bool FileSearch::next(FileInfo& entry) {
    while (m_dir) {
        const dirent* found = readdir(static_cast<DIR*>(m_dir));
        if (!found)
            break;
        const std::string_view name = found->d_name;
        if (IsDotEntry(name))
            continue;
        // Matching is done on the Windows-1252 form, and that form becomes the reported name.
        std::string nameCp1252 = Utf8ToCp1252(name);
        if (!WildcardMatch(m_pattern, nameCp1252))
            continue;
        auto info = ReadFileInfo(m_directory + "/" + std::string(name));
        if (!info)
            continue; // removed since the directory was read
        entry = std::move(*info);
        entry.name = std::move(nameCp1252);
        SetLastError(kErrorSuccess);
        return true;
    }
    // Reached at the end of the directory, on a readdir failure, and for a search without a
    // handle.
    SetLastError(kErrorNoMoreFiles);
    return false;
}

} // namespace platform
