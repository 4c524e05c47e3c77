// Start and end of the store, path slots, and the file and directory helpers on slots.
#include "TavCor_FileAccess20/FileAccess.h"

#include "AccessTrace.h"
#include "ProjectIndex.h"
#include "ProjectPaths.h"
#include "RecordHandles.h"
#include "TavCor_Reg10/TavReg.h"
#include "platform/FileSystem.h"
#include "platform/KillPoint.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "platform/TreeWalk.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unistd.h>

namespace {

// Maps slot numbers to directories, each stored with a trailing separator by lfinipC.
std::mutex g_slotMutex;
std::map<int, std::string> g_slots;

// Gives an empty string when the registry call fails, and callers treat that as unset.
std::string SetupPath(const char* kind) {
    char buffer[260] = {};
    if (!NSYST_TavRegGetSetupPath(kind, buffer))
        return {};
    return buffer;
}

} // namespace

// Depth 0 is the root and maps onto the target itself. Only top-level entries named in leftOut are
// skipped, with their whole subtree. The root directory may already exist, but an existing
// directory deeper down fails the copy. The walk stops at the first failure.
bool store::CopyDirectoryTree(const std::string& from, const std::string& to,
                              const std::vector<std::string_view>& leftOut) {
    const std::string target = platform::ToNativePath(to);
    bool copied = true;
    platform::TreeVisitor copier;
    copier.enter = [&](const platform::TreeEntry& entry) {
        if (entry.depth == 1 && std::find(leftOut.begin(), leftOut.end(), entry.name) != leftOut.end())
            return platform::WalkAction::SkipChildren;
        const std::string destination = entry.depth == 0 ? target : target + "/" + entry.relativePath;
        if (entry.kind == platform::EntryKind::Directory) {
            if (mkdir(destination.c_str(), 0777) == 0 || (errno == EEXIST && entry.depth == 0))
                return platform::WalkAction::Continue;
            platform::SetLastErrorFromErrno();
        } else if (platform::CopyTreeEntry(entry, destination, true)) {
            return platform::WalkAction::Continue; // a link inside a project is copied as a link
        }
        copied = false;
        return platform::WalkAction::Stop;
    };
    const platform::WalkResult result = platform::WalkTree(platform::ToNativePath(from), {}, copier);
    return copied && result == platform::WalkResult::Complete;
}

namespace {

/// The sizes of a directory's files; a link counts as nothing, since what it names lies elsewhere.
bool SizeOf(const std::string& directory, bool recursive, uint64_t& bytes) {
    // Adds onto the caller's bytes without resetting them, and counts only plain files.
    platform::TreeVisitor sizes;
    sizes.enter = [&](const platform::TreeEntry& entry) {
        if (entry.kind == platform::EntryKind::File)
            bytes += static_cast<uint64_t>(entry.facts.st_size);
        return platform::WalkAction::Continue;
    };
    const platform::WalkOptions options{.recursive = recursive};
    return platform::WalkTree(platform::ToNativePath(directory), options, sizes) == platform::WalkResult::Complete;
}

} // namespace

// The Net path is required; the Data path is optional. Net "/srv/tav" becomes "/srv/tav\" after
// lfslash_cat, then "/srv/tav\Net", and lfinipC stores "/srv/tav\Net\".
int lzinit(int) {
    std::string net = SetupPath("Net");
    if (net.empty())
        return -1;
    lfslash_cat(net);
    lfinipC(kSlotAdministration, net + "Net");
    std::string data = SetupPath("Data");
    if (!data.empty()) {
        lfslash_cat(data);
        lfinipC(kSlotLocalProjects, data + "prj");
    }
    return 0;
}

void lzende() {
    // Closing handles also drops name locks, before the cached read views go.
    store::CloseAllHandles();
    store::DropAllViews();
}

// Prints the place and the text of the last error, then ends the process with status 1.
void lgstop_C_(std::string_view where) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(where.size()), where.data(),
                 platform::ErrorText(platform::GetLastError()).c_str());
    std::fflush(stderr);
    std::exit(1);
}

// Stores the working directory in the scratch slot, or gives -1 when it cannot be found.
int TavArbeitsVerzeichnis() {
    std::string directory = platform::WorkingDirectory();
    return directory.empty() ? -1 : lfinipC(kSlotScratch, directory);
}

// Replaces any earlier path of the slot; an empty path is refused and leaves the slot unchanged.
int lfinipC(int slot, std::string_view path) {
    if (path.empty())
        return -1;
    std::string value(path);
    lfslash_cat(value);
    std::lock_guard lock(g_slotMutex);
    g_slots[slot] = value;
    return 0;
}

// Returns a copy; an unset slot gives an empty string, which callers treat as failure.
std::string lfinigC(int slot) {
    std::lock_guard lock(g_slotMutex);
    auto it = g_slots.find(slot);
    return it == g_slots.end() ? std::string() : it->second;
}

// Gives 1 for a directory and 0 for anything else; -1 means the slot is unset or the attributes
// cannot be read. The third parameter is ignored.
int lftypeC(int slot, std::string_view name, int) {
    std::string path;
    if (lffnamC(slot, name, path) != 0)
        return -1;
    uint32_t attributes = platform::GetFileAttributes(path);
    if (attributes == platform::kInvalidAttributes)
        return -1;
    return (attributes & platform::kAttributeDirectory) ? 1 : 0;
}

// Plain concatenation onto the slot directory; the name is not checked for separators.
int lffnamC(int slot, std::string_view name, std::string& out) {
    std::string directory = lfinigC(slot);
    if (directory.empty())
        return -1;
    out = directory + std::string(name);
    return 0;
}

std::string lffnamC_new(int slot, std::string_view name) {
    std::string out;
    return lffnamC(slot, name, out) == 0 ? out : std::string();
}

int lfilmvC(int slot, std::string_view from, std::string_view to, bool replaceExisting) {
    std::string source, target;
    if (lffnamC(slot, from, source) != 0 || lffnamC(slot, to, target) != 0)
        return -1;
    return platform::MoveFile(source, target, replaceExisting) ? 0 : -1;
}

// Either separator counts as already present; an empty path becomes a single backslash.
void lfslash_cat(std::string& path) {
    if (path.empty() || (path.back() != '\\' && path.back() != '/'))
        path += '\\';
}

// Strips every trailing separator but keeps a lone one: "a\\" becomes "a", while "\" stays.
void lfslash_cut(std::string& path) {
    while (path.size() > 1 && (path.back() == '\\' || path.back() == '/'))
        path.pop_back();
}

int ldirexC(int slot) {
    std::string directory = lfinigC(slot);
    lfslash_cut(directory);
    return !directory.empty() && platform::DirectoryExists(directory) ? 0 : -1;
}

// The total is reported in KiB, so 1536 bytes gives 1.5.
int ldirleC(int slot, int recursive, double& sizeKiB) {
    std::string directory = lfinigC(slot);
    lfslash_cut(directory);
    uint64_t bytes = 0;
    if (directory.empty() || !platform::DirectoryExists(directory) || !SizeOf(directory, recursive != 0, bytes))
        return -1;
    sizeKiB = static_cast<double>(bytes) / 1024.0;
    return 0;
}

int ldirreC(std::string_view from, std::string_view to) {
    std::string source(from), target(to);
    lfslash_cut(source);
    lfslash_cut(target);
    // A target that names the source itself in another case is a change of case, done by a rename;
    // a copy would run into the source.
    if (platform::FileExists(target) && platform::ToNativePath(target) == platform::ToNativePath(source))
        return platform::MoveFile(source, target, false) ? 0 : -1;
    if (platform::FileExists(target)) {
        platform::SetLastError(platform::kErrorAlreadyExists);
        return -1;
    }
    if (platform::MoveFile(source, target, false))
        return 0;
    // Only another file system refuses a rename for good; a target that appeared meanwhile is the
    // caller's answer and is never copied into.
    if (platform::GetLastError() != platform::kErrorNotSameDevice || !platform::DirectoryExists(source))
        return -1;
    // The copy grows under a name that no reorganisation takes for a project and appears whole with
    // one rename; then the source leaves the projects the same way before it is removed.
    const std::string pid = std::to_string(::getpid());
    // For target "/p/A" and pid 4711, the copy grows in "/p/A.part4711".
    const std::string part = target + ".part" + pid;
    if (!platform::CreateDirectory(part))
        return -1;
    const bool copied = store::CopyDirectoryTree(source, part);
    if (copied)
        platform::KillPoint("move-copied");
    if (!copied || !platform::MoveFile(part, target, false)) {
        // The error is saved before ldirrmc, since the cleanup can replace the last error.
        uint32_t error = platform::GetLastError();
        ldirrmc(part);
        platform::SetLastError(error);
        return -1;
    }
    platform::KillPoint("move-in-place");
    const std::string gone = source + ".gone" + pid;
    // If the source cannot be moved aside, the new copy is removed from the target so only the
    // source remains.
    if (!platform::MoveFile(source, gone, false)) {
        uint32_t error = platform::GetLastError();
        ldirrmc(target);
        platform::SetLastError(error);
        return -1;
    }
    platform::KillPoint("move-source-gone");
    // A failed removal of the moved-aside source is only traced; the move still reports 0 because
    // the target is complete.
    int removed = ldirrmc(gone);
    store::TraceAccess("remove moved directory", gone, removed);
    return 0;
}

int ldirrmc(std::string_view path) {
    std::string directory(path);
    lfslash_cut(directory);
    // Links are removed as links and mounted volumes stay: nothing outside the tree is touched.
    bool removed = true;
    auto remove = [&removed](const platform::TreeEntry& entry) {
        if (platform::RemoveTreeEntry(entry, true))
            return platform::WalkAction::Continue;
        removed = false;
        return platform::WalkAction::Stop;
    };
    platform::TreeVisitor remover;
    // Directories are left on entry and removed on leaving, after their contents, while files and
    // links go on entry. The first failure stops the walk and gives -1.
    remover.enter = [&](const platform::TreeEntry& entry) {
        return entry.kind == platform::EntryKind::Directory ? platform::WalkAction::Continue : remove(entry);
    };
    remover.leave = [&](const platform::TreeEntry& entry, bool) { return remove(entry); };
    const platform::WalkResult result = platform::WalkTree(platform::ToNativePath(directory), {}, remover);
    return removed && result == platform::WalkResult::Complete ? 0 : -1;
}
