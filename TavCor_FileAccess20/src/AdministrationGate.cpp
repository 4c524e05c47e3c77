// The gate of project.dat between daily writers and maintenance.
#include "AdministrationGate.h"

#include "AccessTrace.h"
#include "AdminFile.h"
#include "ProjectIndex.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"

#include <chrono>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace store {

namespace {

// Tracks which project.dat files this process holds the gate byte of exclusively, and decides from
// that whether a writer takes the byte shared. A file is recognised by its device and inode from
// fstat or stat. Two handles on one file therefore match, while a file renamed into place by a
// rebuild does not match the old one. KeepAdministration opens the named file, locks the gate byte
// exclusively within one bounded wait, and stores the handle in g_kept. EnterAsWriter and
// LeaveAsWriter skip the shared lock on any file found there, because this process already keeps
// other writers out. ReleaseAdministrations empties g_kept for every file at once.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity&) const = default;
};

struct KeptFile {
    platform::File file;
    Identity identity;
};

std::mutex g_keptMutex;
// Owns the kept handles, and only entries here make KeptHere true. It is guarded by g_keptMutex
// because writers in any thread consult it.
std::vector<KeptFile> g_kept; // the files this process keeps; the old and the new one while a rebuild renames

std::optional<Identity> IdentityOf(const platform::File& file) {
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0)
        return std::nullopt;
    return Identity{st.st_dev, st.st_ino};
}

std::optional<Identity> IdentityOf(const std::string& productPath) {
    struct stat st {};
    if (::stat(platform::ToNativePath(productPath).c_str(), &st) != 0)
        return std::nullopt;
    return Identity{st.st_dev, st.st_ino};
}

// Compares by device and inode, not by path or descriptor, so a second handle that a nested
// command opens on the same file still counts as kept. A handle whose fstat fails is never kept.
bool KeptHere(const platform::File& file) {
    auto identity = IdentityOf(file);
    std::lock_guard lock(g_keptMutex);
    for (const KeptFile& kept : g_kept)
        if (identity && kept.identity == *identity)
            return true;
    return false;
}

// Milliseconds left until the deadline. The value is negative once the deadline has passed, and
// callers clamp it to 0 or treat it as a timeout.
int64_t LeftMs(std::chrono::steady_clock::time_point deadline) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
}

} // namespace

// When this process keeps the file, no shared lock is requested, so its own exclusive hold does
// not block its own writers.
bool EnterAsWriter(platform::File& file) {
    return KeptHere(file) || file.lockRange(kGateOffset, 1, false, LockWaitMs());
}

// Mirrors EnterAsWriter: the unlock happens only when the file is not kept, which is the case
// where a shared lock was taken.
void LeaveAsWriter(platform::File& file) {
    if (!KeptHere(file))
        file.unlockRange(kGateOffset, 1);
}

bool IsCurrentFile(const platform::File& file, const std::string& productPath) {
    auto open = IdentityOf(file);
    auto named = IdentityOf(productPath);
    return open && named && *open == *named;
}

// Loops because the name can be renamed over while this process waits. Each pass opens the name
// afresh, and all passes share one deadline. Example: with LockWaitMs 5000 and 3000 ms spent
// locking a file that turned out to be replaced, the next pass waits at most 2000 ms.
int KeepAdministration(const std::string& productPath) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(LockWaitMs());
    for (;;) {
        auto file =
            platform::File::openNoFollow(productPath, platform::Access::ReadWrite, platform::ShareMode::ShareAll);
        if (!file)
            return platform::GetLastError() == platform::kErrorFileNotFound ? -2 : -1;
        // Kept already by this process (a command inside another): nothing more to take.
        if (KeptHere(*file) && IsCurrentFile(*file, productPath))
            return 0;
        // A failed wait gives -7 only for a lock violation; any other lock error gives -1.
        if (!file->lockRange(kGateOffset, 1, true, static_cast<int>(std::max<int64_t>(LeftMs(deadline), 0))))
            return platform::GetLastError() == platform::kErrorLockViolation ? -7 : -1;
        // Another rebuild may have put a new file in place while this one waited: keep that one.
        auto identity = IdentityOf(*file);
        if (identity && IsCurrentFile(*file, productPath)) {
            std::lock_guard lock(g_keptMutex);
            g_kept.push_back(KeptFile{std::move(*file), *identity});
            return 0;
        }
        // The deadline passed after locking a replaced file. The last error is set so callers see
        // the same -7 as for a wait that timed out.
        if (LeftMs(deadline) <= 0) {
            platform::SetLastError(platform::kErrorLockViolation);
            return -7;
        }
    }
}

void ReleaseAdministrations() {
    std::lock_guard lock(g_keptMutex);
    g_kept.clear();
}

} // namespace store

// The unlock mode drops every kept file of every slot, not only `slot`. Any other mode keeps the
// slot's file, and a slot without a path gives -1.
int lock_prj_admin(int slot, int mode) {
    if (mode == kPrjUnlock) {
        store::ReleaseAdministrations();
        return 0;
    }
    std::string path = store::AdministrationFile(slot);
    if (path.empty())
        return -1;
    int result = store::KeepAdministration(path);
    store::TraceAccess("keep administration", path, result);
    return result;
}
