// Lock information files of project directories, tested with one directory read per change.
#include "quillon/window/LockFileCache.h"

#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/ProductPath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <memory>

namespace {

constexpr std::string_view kLockFileName = "prjlock.inf";
constexpr unsigned kThreads = 4;
constexpr size_t kTargetsPerThread = 256;

LockFileCache::Stamp StampOf(const struct stat& facts) {
    return {static_cast<uint64_t>(facts.st_dev),   static_cast<uint64_t>(facts.st_ino), facts.st_ctim.tv_sec,
            facts.st_ctim.tv_nsec,                 facts.st_mtim.tv_sec,                facts.st_mtim.tv_nsec};
}

struct DirectoryCloser {
    void operator()(DIR* directory) const { closedir(directory); }
};

// The directory as it stands: the guessed native path, else the product path resolved without regard
// to case. A symbolic link is no project directory and is never followed.
int OpenDirectory(const LockFileTarget& target) {
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    int fd = open(target.native.c_str(), kFlags);
    if (fd < 0 && errno == ENOENT)
        fd = open(platform::ToNativePath(target.directory).c_str(), kFlags);
    return fd;
}

} // namespace

bool LockFileCache::isRacy(const Stamp& stamp) const {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    auto age = [&](int64_t seconds, int64_t nanoseconds) {
        return (static_cast<int64_t>(now.tv_sec) - seconds) * 1'000'000'000 + (now.tv_nsec - nanoseconds);
    };
    const int64_t window = m_racyWindow.count();
    return age(stamp.changeSeconds, stamp.changeNanoseconds) < window ||
           age(stamp.writeSeconds, stamp.writeNanoseconds) < window;
}

ParentDirectory::~ParentDirectory() {
    if (m_fd >= 0)
        close(m_fd);
}

bool ParentDirectory::stat(const std::string& path, struct stat& facts) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == path.size())
        return lstat(path.c_str(), &facts) == 0;
    std::string_view parent(path.data(), slash);
    if (parent != m_path) {
        if (m_fd >= 0)
            close(m_fd);
        m_path = parent;
        m_fd = open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (m_fd < 0)
        return lstat(path.c_str(), &facts) == 0;
    return fstatat(m_fd, path.c_str() + slash + 1, &facts, AT_SYMLINK_NOFOLLOW) == 0;
}

LockFileCache::Answer LockFileCache::test(const LockFileTarget& target, ParentDirectory& parent) const {
    Answer answer;
    auto known = m_free.find(target.native);
    struct stat facts;
    if (known != m_free.end() && parent.stat(target.native, facts) && StampOf(facts) == known->second.stamp &&
        !isRacy(known->second.stamp)) {
        answer.keep = true;
        answer.stamp = known->second.stamp;
        return answer;
    }
    int fd = OpenDirectory(target);
    if (fd < 0)
        return answer;
    // The stamp is taken before the entries are read: a file created meanwhile changes the time again.
    if (fstat(fd, &facts) != 0) {
        close(fd);
        return answer;
    }
    answer.stamp = StampOf(facts);
    std::unique_ptr<DIR, DirectoryCloser> directory(fdopendir(fd));
    if (!directory) {
        close(fd);
        return answer;
    }
    // A file that no program holds is a leftover: it goes. Every spelling is tried, so that a leftover
    // in other letter case never hides the file that the CAD program holds.
    bool lockFileSeen = false;
    while (const dirent* entry = readdir(directory.get())) {
        if (!platform::EqualsNoCase(entry->d_name, kLockFileName))
            continue;
        lockFileSeen = true;
        if (!platform::DeleteFileAt(dirfd(directory.get()), entry->d_name))
            answer.inUse = true;
    }
    answer.keep = !lockFileSeen && !isRacy(answer.stamp);
    return answer;
}

bool LockFileCache::inUse(const LockFileTarget& target) {
    ParentDirectory parent;
    Answer answer = test(target, parent);
    remember({target}, {answer}, false);
    return answer.inUse;
}

void LockFileCache::remember(const std::vector<LockFileTarget>& targets, const std::vector<Answer>& answers,
                             bool complete) {
    // Entries are updated in place and the forgotten ones swept: clearing and refilling the map
    // would free and allocate one node per project at every refresh.
    ++m_round;
    for (size_t i = 0; i < targets.size() && i < answers.size(); ++i) {
        if (answers[i].keep)
            m_free.insert_or_assign(targets[i].native, Kept{answers[i].stamp, m_round});
        else
            m_free.erase(targets[i].native);
    }
    if (complete)
        std::erase_if(m_free, [this](const auto& entry) { return entry.second.round != m_round; });
}

LockFileRound::LockFileRound(LockFileCache& cache, std::vector<LockFileTarget> targets, bool complete)
    : m_cache(cache), m_targets(std::move(targets)), m_answers(m_targets.size()), m_complete(complete) {
    auto next = std::make_shared<std::atomic<size_t>>(0);
    size_t wanted = (m_targets.size() + kTargetsPerThread - 1) / kTargetsPerThread;
    unsigned threads = static_cast<unsigned>(std::min<size_t>(kThreads, wanted));
    for (unsigned t = 0; t < threads; ++t)
        m_threads.emplace_back([this, next] {
            ParentDirectory parent;
            for (size_t i = (*next)++; i < m_targets.size(); i = (*next)++)
                m_answers[i] = m_cache.test(m_targets[i], parent);
        });
    if (threads == 0) {
        ParentDirectory parent;
        for (size_t i = 0; i < m_targets.size(); ++i)
            m_answers[i] = m_cache.test(m_targets[i], parent);
    }
}

LockFileRound::~LockFileRound() {
    finish();
}

void LockFileRound::finish() {
    if (m_finished)
        return;
    for (std::thread& thread : m_threads)
        thread.join();
    m_finished = true;
    m_cache.remember(m_targets, m_answers, m_complete);
    m_inUse.reserve(m_answers.size());
    for (const LockFileCache::Answer& answer : m_answers)
        m_inUse.push_back(answer.inUse ? 1 : 0);
}

const std::vector<char>& LockFileRound::answers() {
    finish();
    return m_inUse;
}
