// Whether the CAD program holds a project: the lock information file ("prjlock.inf", in any letter
// case) in the project directory exists and cannot be deleted. A directory read once is not read
// again while its identity and change time stay the same: creating, removing or renaming the file
// changes the directory's time. The tests of many projects run on a few threads, because on a network
// share every directory costs a round trip to the server.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

/// A project directory to test: its product path and the native path it most likely has (the host's
/// resolved project root with the entry name); the product path is resolved when the guess is missing.
struct LockFileTarget {
    std::string directory;
    std::string native;
};

/// The directory that holds the directories tested one after the other, kept open while they share
/// it: a look at a directory then walks one name instead of its whole path.
class ParentDirectory {
public:
    ParentDirectory() = default;
    ~ParentDirectory();
    ParentDirectory(const ParentDirectory&) = delete;
    ParentDirectory& operator=(const ParentDirectory&) = delete;

    /// The facts of `path` itself (a symbolic link is not followed); false when it cannot be read.
    bool stat(const std::string& path, struct stat& facts);

private:
    std::string m_path;
    int m_fd = -1;
};

class LockFileCache {
public:
    /// A directory changed less than `racyWindow` ago may change again within the same tick of its
    /// clock, unseen by its time (and a file server's clock may run somewhat ahead of ours): it is
    /// read again at every test until it is older.
    explicit LockFileCache(std::chrono::nanoseconds racyWindow = std::chrono::seconds(2)) : m_racyWindow(racyWindow) {}

    /// The change time and identity of a directory that was read and held no lock file.
    struct Stamp {
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t changeSeconds = 0;
        int64_t changeNanoseconds = 0;
        int64_t writeSeconds = 0;
        int64_t writeNanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };
    /// One directory's answer and, when it may be kept, the stamp it was read with.
    struct Answer {
        bool inUse = false;
        bool keep = false;
        Stamp stamp;
    };

    /// Tests one directory; a lock file that no program holds is deleted on the way.
    bool inUse(const LockFileTarget& target);

    /// The test itself; reads the cache only, so several threads may run it at once, each with its
    /// own `parent`.
    Answer test(const LockFileTarget& target, ParentDirectory& parent) const;
    /// Takes answers into the cache; `complete`: they cover every project, the rest is forgotten.
    void remember(const std::vector<LockFileTarget>& targets, const std::vector<Answer>& answers, bool complete);

private:
    struct Kept {
        Stamp stamp;
        uint64_t round = 0; ///< the last `remember` that kept it
    };

    bool isRacy(const Stamp& stamp) const;

    std::chrono::nanoseconds m_racyWindow;
    std::unordered_map<std::string, Kept> m_free; ///< native directory -> stamp it had without a lock file
    uint64_t m_round = 0;
};

/// The tests of many directories on worker threads, started at once so that the caller can do other
/// work meanwhile; `answers` waits for them and puts them into the cache.
class LockFileRound {
public:
    LockFileRound(LockFileCache& cache, std::vector<LockFileTarget> targets, bool complete);
    ~LockFileRound();
    LockFileRound(const LockFileRound&) = delete;
    LockFileRound& operator=(const LockFileRound&) = delete;

    /// True per target (in the order given) when its project is in use.
    const std::vector<char>& answers();

private:
    void finish();

    LockFileCache& m_cache;
    std::vector<LockFileTarget> m_targets;
    std::vector<LockFileCache::Answer> m_answers;
    std::vector<char> m_inUse;
    std::vector<std::thread> m_threads;
    bool m_complete;
    bool m_finished = false;
};
