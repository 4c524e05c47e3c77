// Cached indexes of project.dat per slot, with the store's own read handle.
#include "ProjectIndex.h"

#include "platform/Encoding.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "quillon/extern/FileAccess.h"

#include <cstdio>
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
    bool operator==(const FileStamp& o) const {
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
    FileStamp scannedStamp; ///< the file a look-up scanned without building the index
};

std::recursive_mutex g_mutex;
std::map<int, CachedView> g_views;

std::optional<FileStamp> StampOf(const std::string& productPath) {
    struct stat st {};
    if (::stat(platform::ToNativePath(productPath).c_str(), &st) != 0)
        return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

} // namespace

std::string NameKey(std::string_view name) {
    std::string key = PadProjectName(name);
    for (char& c : key)
        c = static_cast<char>(platform::UpperCp1252(static_cast<unsigned char>(c)));
    return key;
}

uint64_t NameHash(std::string_view name) {
    uint64_t hash = 1469598103934665603ull; // FNV-1a over the padded, upper-cased name
    for (size_t i = 0; i < kProjectNameLength; ++i) {
        unsigned char c = i < name.size() ? static_cast<unsigned char>(name[i]) : ' ';
        hash = (hash ^ platform::UpperCp1252(c)) * 1099511628211ull;
    }
    return hash;
}

namespace {

// The number of a line that has the record shape, or nothing for a malformed line. The full parse
// happens when the record is read.
std::optional<uint32_t> NumberOfLine(std::string_view line) {
    if (line[50] != '@' || line[51] != 'n' || line[84] != '@' || line[101] != '@')
        return std::nullopt;
    uint32_t number = 0;
    for (size_t i = 52; i < 59; ++i) {
        if (line[i] < '0' || line[i] > '9')
            return std::nullopt;
        number = number * 10 + static_cast<uint32_t>(line[i] - '0');
    }
    return number;
}

} // namespace

std::unique_ptr<ProjectIndex> BuildIndex(AdminFile& file) {
    auto index = std::make_unique<ProjectIndex>();
    size_t expected = static_cast<size_t>(std::max<int64_t>(file.slotCount(), 0));
    index->byName.reserve(expected);
    index->byNumber.reserve(expected);
    bool ok = file.forEachLine([&](int position, std::string_view line) {
        index->slots = position;
        if (line[0] == '#') {
            index->freeSlots.insert(index->freeSlots.end(), position);
            return true;
        }
        auto number = NumberOfLine(line);
        if (!number)
            return true; // a malformed line is kept as it is, never reused
        index->byName.emplace(NameHash(line.substr(0, kProjectNameLength)), position);
        if (*number != 0)
            index->byNumber.emplace(*number, position);
        index->highestNumber = std::max(index->highestNumber, *number);
        return true;
    });
    return ok ? std::move(index) : nullptr;
}

void ProjectIndex::recordAdded(int position, std::string_view name, uint32_t number) {
    freeSlots.erase(position);
    slots = std::max<int64_t>(slots, position);
    byName.emplace(NameHash(name), position);
    if (number != 0)
        byNumber.emplace(number, position);
    highestNumber = std::max(highestNumber, number);
}

int PositionOfName(AdminFile& file, const ProjectIndex& index, std::string_view name) {
    std::string key = NameKey(name);
    auto [first, last] = index.byName.equal_range(NameHash(key));
    for (auto it = first; it != last; ++it) {
        std::optional<PRJ> record;
        if (file.readSlot(it->second, record) && record && NameKey(record->name) == key)
            return it->second;
    }
    return 0;
}

std::string AdministrationFile(int slot) {
    std::string directory = lfinigC(slot);
    return directory.empty() ? std::string() : directory + "project.dat";
}

SlotView ViewOf(int slot, int& error, bool fresh, bool scanFirst) {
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
    bool stale = !view.index || !(view.stamp == *stamp);
    if (!fresh && stale && scanFirst && !(view.scannedStamp == *stamp)) {
        view.scannedStamp = *stamp;
        return {&*view.file, nullptr, false};
    }
    if (fresh || stale) {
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

namespace {

// The position of the first line the raw test accepts and whose record matches; 0 when none.
template <typename RawTest, typename Matches> int Scan(AdminFile& file, RawTest rawTest, Matches matches) {
    int found = 0;
    file.forEachLine([&](int position, std::string_view line) {
        if (!rawTest(line))
            return true;
        auto record = ParseRecordLine(line, file.geometry().containers);
        if (record && matches(*record))
            found = position;
        return found == 0;
    });
    return found;
}

template <typename Lookup, typename RawTest, typename Matches>
int Find(int slot, PRJ& record, int* position, Lookup lookup, RawTest rawTest, Matches matches) {
    std::lock_guard lock(g_mutex);
    for (int attempt = 0; attempt < 2; ++attempt) {
        int error = 0;
        SlotView view = ViewOf(slot, error, attempt > 0, true);
        if (!view.file)
            return error;
        int at = view.index ? lookup(*view.file, *view.index) : Scan(*view.file, rawTest, matches);
        if (!view.index && at == 0)
            return -3; // the scan read the file as it is now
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

int FindByName(int slot, std::string_view name, PRJ& record, int* position) {
    std::string key = NameKey(name);
    return Find(
        slot, record, position,
        [&](AdminFile& file, const ProjectIndex& index) { return PositionOfName(file, index, key); },
        [&](std::string_view line) {
            for (size_t i = 0; i < kProjectNameLength; ++i)
                if (platform::UpperCp1252(static_cast<unsigned char>(line[i])) != static_cast<unsigned char>(key[i]))
                    return false;
            return true;
        },
        [&](const PRJ& found) { return NameKey(found.name) == key; });
}

int FindByNumber(int slot, uint32_t number, PRJ& record, int* position) {
    if (number == 0 || number > kMaxProjectNumber)
        return -3;
    char numberText[16];
    std::snprintf(numberText, sizeof numberText, "n%07u", number);
    return Find(
        slot, record, position,
        [&](AdminFile&, const ProjectIndex& index) {
            auto it = index.byNumber.find(number);
            return it == index.byNumber.end() ? 0 : it->second;
        },
        [&](std::string_view line) { return line.substr(51, 8) == numberText; },
        [&](const PRJ& found) { return found.number == number; });
}

} // namespace store
