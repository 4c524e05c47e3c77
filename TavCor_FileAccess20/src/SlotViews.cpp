// The per-slot cache of the store's own read handle of project.dat and its index. Every use compares
// the file's stamp (inode, size, times) with the one taken before the cached lines were read; a
// change by another process starts a new index. A stamp cannot show a write that falls within the
// same clock tick as the last one, so a miss counts only when the cached lines are known to be
// current: the file was older than its reading by a settling time, or it was read under the
// null-record lock that the deciding caller still holds. Hits are always checked against the line.
#include "ProjectIndex.h"

#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "TavCor_FileAccess20/FileAccess.h"

#include <ctime>
#include <map>
#include <mutex>
#include <sys/stat.h>

namespace store {

namespace {

// File times this close to the reading may hide a later write: coarse file-system clocks and the
// clocks of other machines on the network file system.
constexpr int64_t kStampSettleNs = 1'000'000'000;

struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
    timespec changed{};
    bool sameFile(const FileStamp& o) const { return device == o.device && inode == o.inode; }
    bool operator==(const FileStamp& o) const {
        return sameFile(o) && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }
};

int64_t Nanoseconds(const timespec& time) {
    return static_cast<int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

int64_t Now() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

std::optional<FileStamp> StampOf(const std::string& productPath) {
    struct stat st {};
    if (::stat(platform::ToNativePath(productPath).c_str(), &st) != 0)
        return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

struct CachedView {
    std::string path;
    std::optional<AdminFile> file;
    std::unique_ptr<ProjectIndex> index;
    FileStamp stamp;      ///< taken before any cached line was read
    bool current = false; ///< any later write changes the stamp, so a miss in the index is real
    uint64_t heldBy = 0;  ///< the null-record hold under which the cached lines were read
};

std::recursive_mutex g_mutex;
std::map<int, CachedView> g_views;

// A new, empty index for the file as `stamp` (taken after `checkedAt`) shows it.
void Restart(CachedView& view, const FileStamp& stamp, int64_t checkedAt) {
    view.index = std::make_unique<ProjectIndex>(static_cast<size_t>(std::max<int64_t>(view.file->slotCount(), 0)));
    view.stamp = stamp;
    int64_t lastWrite = std::max(Nanoseconds(stamp.modified), Nanoseconds(stamp.changed));
    view.current = lastWrite + kStampSettleNs < checkedAt;
    view.heldBy = 0;
}

// The slot's view, checked against the file. Null with `error` set when the file cannot be used.
CachedView* Refresh(int slot, int& error) {
    error = 0;
    std::string path = AdministrationFile(slot);
    int64_t checkedAt = Now();
    auto stamp = path.empty() ? std::nullopt : StampOf(path);
    if (!stamp) {
        g_views.erase(slot);
        error = -2;
        return nullptr;
    }
    CachedView& view = g_views[slot];
    if (view.path != path || !view.file || !view.stamp.sameFile(*stamp)) {
        view = CachedView{};
        view.path = path;
        // The view only reads, so look-ups and lists work where the administration is read-only.
        view.file = OpenToRead(path, error);
        if (!view.file) {
            g_views.erase(slot);
            return nullptr;
        }
        Restart(view, *stamp, checkedAt);
    } else if (!view.index || !(view.stamp == *stamp)) {
        Restart(view, *stamp, checkedAt);
    }
    return &view;
}

// Drops the cached lines so that the next use reads the file as it is now. False when the file is gone.
bool Reread(CachedView& view) {
    int64_t checkedAt = Now();
    auto stamp = StampOf(view.path);
    if (!stamp)
        return false;
    Restart(view, *stamp, checkedAt);
    return true;
}

template <typename Lookup> int Find(int slot, PRJ& record, int* position, Lookup lookup) {
    std::lock_guard lock(g_mutex);
    for (int attempt = 0; attempt < 2; ++attempt) {
        int error = 0;
        CachedView* view = Refresh(slot, error);
        if (!view)
            return error;
        bool readNow = !view->index->started();
        int at = lookup(*view->file, *view->index, record);
        if (at < 0) {
            g_views.erase(slot);
            return -1;
        }
        if (at > 0) {
            if (position)
                *position = at;
            return 0;
        }
        if (readNow || view->current)
            return -3;
        if (!Reread(*view))
            return -2;
    }
    return -3;
}

} // namespace

std::string AdministrationFile(int slot) {
    std::string directory = lfinigC(slot);
    return directory.empty() ? std::string() : directory + "project.dat";
}

std::optional<AdminFile> OpenToRead(const std::string& path, int& error) {
    std::optional<AdminFile> file = path.empty() ? std::nullopt : AdminFile::open(path, platform::Access::Read);
    if (!file) {
        const uint32_t reason = path.empty() ? platform::kErrorFileNotFound : platform::GetLastError();
        error = reason == platform::kErrorFileNotFound || reason == platform::kErrorPathNotFound ? -2
                : reason == platform::kErrorInvalidData                                           ? -21
                                                                                                   : -1;
    }
    return file;
}

SlotView ViewOf(int slot, int& error) {
    std::lock_guard lock(g_mutex);
    CachedView* view = Refresh(slot, error);
    return view ? SlotView{&*view->file, view->index.get()} : SlotView{};
}

SlotView DecisionView(int slot, const AdminFile& holder, int& error) {
    std::lock_guard lock(g_mutex);
    CachedView* view = Refresh(slot, error);
    if (!view)
        return {};
    uint64_t hold = holder.nullRecordHold();
    bool known = view->current || (hold != 0 && view->heldBy == hold);
    if (!known && view->index->started() && !Reread(*view)) {
        g_views.erase(slot);
        error = -2;
        return {};
    }
    view->heldBy = hold;
    if (!view->index->extend(*view->file)) {
        g_views.erase(slot);
        error = -1;
        return {};
    }
    return {&*view->file, view->index.get()};
}

bool SlotAligned(int slot, AdminFile& writer) {
    {
        std::lock_guard lock(g_mutex);
        int error = 0;
        if (CachedView* view = Refresh(slot, error))
            view->index->extend(*view->file); // a whole pass leaves the file's verdict behind
    }
    return writer.aligned();
}

void NoteOwnWrite(int slot, int position, const std::optional<PRJ>& record) {
    std::lock_guard lock(g_mutex);
    auto it = g_views.find(slot);
    if (it == g_views.end() || !it->second.index)
        return;
    CachedView& view = it->second;
    // Our write may only have grown the file by the line it appended; anything else is another
    // process's change, which the cached lines do not hold.
    bool appended = position > 0 && view.index->complete() && position == view.index->slots() + 1;
    off_t expectedSize = view.stamp.size + (appended ? static_cast<off_t>(view.file->geometry().lineLength()) : 0);
    auto stamp = StampOf(view.path);
    if (!stamp || !stamp->sameFile(view.stamp) || stamp->size != expectedSize) {
        view.index.reset();
        return;
    }
    if (position > 0)
        view.index->recordWritten(position, record);
    view.stamp = *stamp;
    view.current = false; // another write within this tick would not show
}

void InvalidateSlot(int slot) {
    std::lock_guard lock(g_mutex);
    auto it = g_views.find(slot);
    if (it != g_views.end())
        it->second.index.reset();
}

void DropAllViews() {
    std::lock_guard lock(g_mutex);
    g_views.clear();
}

void DropView(int slot) {
    std::lock_guard lock(g_mutex);
    g_views.erase(slot);
}

int FindByName(int slot, std::string_view name, PRJ& record, int* position) {
    return Find(slot, record, position,
                [&](AdminFile& file, ProjectIndex& index, PRJ& found) { return index.findName(file, name, &found); });
}

int FindByNumber(int slot, uint32_t number, PRJ& record, int* position) {
    if (number == 0 || number > kMaxProjectNumber)
        return -3;
    return Find(slot, record, position, [&](AdminFile& file, ProjectIndex& index, PRJ& found) {
        return index.findNumber(file, number, &found);
    });
}

} // namespace store
