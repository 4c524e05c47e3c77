// Cached indexes of project.dat per slot, with the store's own read handle.
#include "ProjectIndex.h"

#include "platform/Encoding.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "quillon/extern/FileAccess.h"

#include <map>
#include <mutex>
#include <sys/stat.h>

namespace store {

namespace {

struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
    timespec changed{};
    bool operator==(const FileStamp& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }
};

struct CachedView {
    std::string path;
    std::optional<AdminFile> file;
    std::unique_ptr<ProjectIndex> index;
    FileStamp stamp;
};

std::recursive_mutex g_mutex;
std::map<int, CachedView> g_views;

std::optional<FileStamp> StampOf(const std::string& productPath)
{
    struct stat st {};
    if (::stat(platform::ToNativePath(productPath).c_str(), &st) != 0)
        return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

} // namespace

std::string NameKey(std::string_view name)
{
    std::string key = PadProjectName(name);
    for (char& c : key)
        c = static_cast<char>(platform::UpperCp1252(static_cast<unsigned char>(c)));
    return key;
}

std::unique_ptr<ProjectIndex> BuildIndex(AdminFile& file)
{
    auto index = std::make_unique<ProjectIndex>();
    bool ok = file.forEachSlot([&](int position, const std::optional<PRJ>& record) {
        index->slots = position;
        if (!record) {
            // Only a real free slot is reused; a malformed line is kept as it is.
            std::optional<PRJ> unused;
            bool free = false;
            if (index->firstFree == 0 && file.readSlot(position, unused, &free) && free)
                index->firstFree = position;
            return;
        }
        index->byName.emplace(NameKey(record->name), position);
        if (record->number != 0)
            index->byNumber.emplace(record->number, position);
        index->highestNumber = std::max(index->highestNumber, record->number);
    });
    return ok ? std::move(index) : nullptr;
}

std::string AdministrationFile(int slot)
{
    std::string directory = lfinigC(slot);
    return directory.empty() ? std::string() : directory + "project.dat";
}

SlotView ViewOf(int slot, int& error, bool fresh)
{
    std::lock_guard lock(g_mutex);
    error = 0;
    std::string path = AdministrationFile(slot);
    auto stamp = path.empty() ? std::nullopt : StampOf(path);
    if (!stamp) {
        g_views.erase(slot);
        error = -2;
        return {};
    }
    CachedView& view = g_views[slot];
    if (view.path != path || !view.file || !(view.stamp.device == stamp->device && view.stamp.inode == stamp->inode)) {
        view = CachedView{};
        view.path = path;
        view.file = AdminFile::open(path);
        if (!view.file) {
            error = platform::GetLastError() == 13 ? -21 : -1;
            g_views.erase(slot);
            return {};
        }
    }
    bool built = false;
    if (fresh || !view.index || !(view.stamp == *stamp)) {
        built = true;
        view.stamp = *stamp;
        view.index = BuildIndex(*view.file);
        if (!view.index) {
            error = -1;
            g_views.erase(slot);
            return {};
        }
    }
    return {&*view.file, view.index.get(), built};
}

void InvalidateSlot(int slot)
{
    std::lock_guard lock(g_mutex);
    auto it = g_views.find(slot);
    if (it != g_views.end())
        it->second.index.reset();
}

void DropAllViews()
{
    std::lock_guard lock(g_mutex);
    g_views.clear();
}

void DropView(int slot)
{
    std::lock_guard lock(g_mutex);
    g_views.erase(slot);
}

namespace {

template <typename Lookup, typename Matches>
int Find(int slot, PRJ& record, int* position, Lookup lookup, Matches matches)
{
    std::lock_guard lock(g_mutex);
    for (int attempt = 0; attempt < 2; ++attempt) {
        int error = 0;
        SlotView view = ViewOf(slot, error, attempt > 0);
        if (!view.file)
            return error;
        int at = lookup(*view.index);
        if (at == 0) {
            if (attempt == 0 && !view.built)
                continue; // another process may have written within one time stamp
            return -3;
        }
        std::optional<PRJ> found;
        if (view.file->readSlot(at, found) && found && matches(*found)) {
            record = *found;
            if (position)
                *position = at;
            return 0;
        }
    }
    return -3;
}

} // namespace

int FindByName(int slot, std::string_view name, PRJ& record, int* position)
{
    std::string key = NameKey(name);
    return Find(
        slot, record, position,
        [&](const ProjectIndex& index) {
            auto it = index.byName.find(key);
            return it == index.byName.end() ? 0 : it->second;
        },
        [&](const PRJ& found) { return NameKey(found.name) == key; });
}

int FindByNumber(int slot, uint32_t number, PRJ& record, int* position)
{
    if (number == 0)
        return -3;
    return Find(
        slot, record, position,
        [&](const ProjectIndex& index) {
            auto it = index.byNumber.find(number);
            return it == index.byNumber.end() ? 0 : it->second;
        },
        [&](const PRJ& found) { return found.number == number; });
}

} // namespace store
