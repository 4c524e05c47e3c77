// The one walk of directory trees behind every removal, copy, size and rights change of the suite: it
// never follows a symbolic link (a link is reported as a link), and unless told otherwise it never
// enters another file system mounted below its root. Entries carry their directory's descriptor, so
// that what a visitor does to an entry happens to that entry even while others rename around it.
#pragma once

#include "platform/FileSystem.h"

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {

/// What an entry is, taken without following a link.
enum class EntryKind {
    File,         ///< a regular file
    Directory,    ///< a directory
    SymbolicLink, ///< a symbolic link, whatever it names
    Special,      ///< a FIFO, socket or device: never opened by a walk's users (it could block)
};

/// One entry of a walk, the root included.
struct TreeEntry {
    int directoryFd = -1;     ///< the open directory that holds the entry, for the "*at" system calls
    std::string name;         ///< the entry's native name in that directory
    std::string nativePath;   ///< the root's path followed by the relative path
    std::string relativePath; ///< native, relative to the root; empty for the root itself
    EntryKind kind = EntryKind::File;
    struct stat facts = {};     ///< the entry's own status (lstat)
    int depth = 0;              ///< 0 for the root
    bool otherFileSystem = false; ///< a directory on which another file system is mounted
};

enum class WalkAction {
    Continue,     ///< go on (into the directory when it is one)
    SkipChildren, ///< do not enter this directory
    Stop,         ///< end the walk
};

struct WalkOptions {
    bool recursive = true;        ///< false: the root's own entries only
    bool stayOnFileSystem = true; ///< directories of another file system are reported, not entered
    bool followRoot = false;      ///< a root that is a symbolic link stands for what it names (a root
                                  ///< the caller chose itself, never one read from shared data)
};

/// `enter` sees every entry, a directory before what it holds; `leave` (optional) sees every
/// directory after what it holds, with `listed` false when it was not entered completely (it could
/// not be opened or read, it lies on another file system, or `enter` skipped it).
struct TreeVisitor {
    std::function<WalkAction(const TreeEntry&)> enter;
    std::function<WalkAction(const TreeEntry&, bool listed)> leave;
};

enum class WalkResult {
    Complete,   ///< every directory was read to its end
    Missing,    ///< the root could not be examined (last error set)
    Incomplete, ///< some directory could not be opened or read (last error set)
    Stopped,    ///< a visitor ended the walk
};

/// Walks the tree at a native path. Unless `followRoot`, the root's last component is not followed
/// either: a root that is a symbolic link is reported as such and not entered. The directories above
/// the root are opened as OpenConfinedDirectory opens them: a link planted there ends the walk (Missing). Directories on another file system are never
/// entered when `stayOnFileSystem` (they count as not listed, the result stays Complete).
WalkResult WalkTree(const std::string& nativeRoot, const WalkOptions& options, const TreeVisitor& visitor);

/// The Windows attribute bits of a walked entry (read-only, hidden, system, archive, directory).
uint32_t EntryAttributes(const TreeEntry& entry);

/// Removes one walked entry: a file, link or special file with unlinkat (a link as the link itself), a
/// directory when it is empty. A read-only file is made writable first when `clearReadOnly`, else it
/// is refused with 5 as on Windows; a file another holder keeps is refused with 32.
bool RemoveTreeEntry(const TreeEntry& entry, bool clearReadOnly);

/// Opens one walked file for reading as it stands in its directory (a link or a special file put there
/// since the walk saw it is refused with 50, a directory with 5) and describes what was opened.
std::optional<File> OpenTreeFile(const TreeEntry& entry, FileInfo& facts);

/// Copies one walked file or symbolic link to a native target: a file as CopyFile copies it, a link
/// as a link with the same text. A directory or a special file is refused with 50 (a FIFO would block
/// the copy). With `failIfExists` an existing target fails with 80; otherwise a link or file standing
/// at the target is replaced, never written through.
bool CopyTreeEntry(const TreeEntry& entry, const std::string& nativeTarget, bool failIfExists);

} // namespace platform
