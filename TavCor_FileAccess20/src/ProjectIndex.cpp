// The index of one project.dat, filled from the raw lines: a line costs one hash of its 50 name
// bytes, eight at a time, and one compact entry appended in order; records are parsed only when a
// look-up hits them. The hash tables are filled from the entries when look-ups repeat.
#include "ProjectIndex.h"

#include "platform/Encoding.h"

#include <algorithm>
#include <cstring>

namespace store {

namespace {

// Look-ups that walk the entries before the hash tables pay off.
constexpr int kScansBeforeTables = 4;

constexpr uint64_t kEveryByte = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

uint64_t LoadWord(const char* bytes) {
    uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The eight bytes of a word upper-cased as UpperCp1252 does each; ASCII words without a table.
uint64_t UpperWord(uint64_t word) {
    if (word & kHighBits) {
        uint64_t upper = 0;
        for (int shift = 0; shift < 64; shift += 8)
            upper |= static_cast<uint64_t>(platform::UpperCp1252(static_cast<unsigned char>(word >> shift))) << shift;
        return upper;
    }
    uint64_t fromA = word + (0x80 - 'a') * kEveryByte;     // high bit set in bytes >= 'a'
    uint64_t pastZ = word + (0x80 - 'z' - 1) * kEveryByte; // high bit set in bytes > 'z'
    return word - (((fromA & ~pastZ) & kHighBits) >> 2);   // minus 0x20 in each lower-case letter
}

uint64_t Mix(uint64_t hash, uint64_t word) {
    hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
    return hash ^ (hash >> 32);
}

// The hash of exactly kProjectNameLength bytes.
uint64_t HashOfField(const char* field) {
    uint64_t hash = 0;
    size_t at = 0;
    for (; at + sizeof(uint64_t) <= kProjectNameLength; at += sizeof(uint64_t))
        hash = Mix(hash, UpperWord(LoadWord(field + at)));
    char tail[sizeof(uint64_t)] = {};
    std::memcpy(tail, field + at, kProjectNameLength - at);
    return Mix(hash, UpperWord(LoadWord(tail)));
}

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

std::string NameKey(std::string_view name) {
    std::string key = PadProjectName(name);
    for (char& c : key)
        c = static_cast<char>(platform::UpperCp1252(static_cast<unsigned char>(c)));
    return key;
}

uint64_t NameHash(std::string_view name) {
    if (name.size() >= kProjectNameLength)
        return HashOfField(name.data());
    char padded[kProjectNameLength];
    std::memset(padded, ' ', sizeof padded);
    std::memcpy(padded, name.data(), name.size());
    return HashOfField(padded);
}

ProjectIndex::ProjectIndex(size_t expectedSlots) {
    m_lines.reserve(expectedSlots);
}

void ProjectIndex::buildTables() {
    m_byName.reserve(m_lines.size());
    m_byNumber.reserve(m_lines.size());
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind != LineKind::Record)
            continue;
        int position = static_cast<int>(i) + 1;
        m_byName.insert(m_lines[i].nameHash, position);
        if (m_lines[i].number != 0)
            m_byNumber.insert(m_lines[i].number, position);
    }
    m_hashed = true;
}

bool ProjectIndex::extend(AdminFile& file) {
    return extendUntil(file, nullptr);
}

bool ProjectIndex::extendUntil(AdminFile& file, const std::function<bool(const LineKeys&)>& stop) {
    if (m_complete)
        return true;
    bool stopped = false;
    bool ok = file.forEachLine(
        [&](int position, std::string_view line) {
            LineKeys keys;
            if (line[0] == '#') {
                keys.kind = LineKind::Free;
            } else if (auto number = NumberOfLine(line)) {
                keys = LineKeys{HashOfField(line.data()), *number, LineKind::Record};
            } // else a damaged line: kept as it is, never reused
            remember(position, keys);
            stopped = stop && stop(keys);
            return !stopped;
        },
        static_cast<int>(m_lines.size()) + 1);
    m_complete = ok && !stopped;
    return ok;
}

void ProjectIndex::remember(int position, const LineKeys& keys) {
    if (static_cast<size_t>(position) > m_lines.size())
        m_lines.push_back(keys);
    else
        m_lines[static_cast<size_t>(position) - 1] = keys;
    if (keys.kind == LineKind::Free) {
        m_freeSlots.insert(m_freeSlots.end(), position);
    } else if (keys.kind == LineKind::Record) {
        if (m_hashed) {
            m_byName.insert(keys.nameHash, position);
            if (keys.number != 0)
                m_byNumber.insert(keys.number, position);
        }
        m_highestNumber = std::max(m_highestNumber, keys.number);
    }
}

void ProjectIndex::forget(int position) {
    const LineKeys& keys = m_lines[static_cast<size_t>(position) - 1];
    if (keys.kind == LineKind::Free) {
        m_freeSlots.erase(position);
    } else if (keys.kind == LineKind::Record && m_hashed) {
        m_byName.erase(keys.nameHash, position);
        if (keys.number != 0)
            m_byNumber.erase(keys.number, position);
    }
}

void ProjectIndex::recordWritten(int position, const std::optional<PRJ>& record) {
    size_t lines = m_lines.size();
    // A line not read yet is read as written when the index gets there.
    if (position < 1 || static_cast<size_t>(position) > lines + (m_complete ? 1 : 0))
        return;
    if (static_cast<size_t>(position) <= lines)
        forget(position);
    LineKeys keys;
    keys.kind = LineKind::Free;
    if (record)
        keys = LineKeys{NameHash(record->name), record->number, LineKind::Record};
    remember(position, keys);
}

template <typename Wanted, typename OnDisk>
int ProjectIndex::firstOf(const PositionTable& table, uint64_t key, Wanted wanted, OnDisk onDisk) {
    if (!m_hashed && ++m_scans > kScansBeforeTables)
        buildTables();
    if (m_hashed)
        return table.find(key, onDisk);
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (wanted(m_lines[i]) && onDisk(static_cast<int>(i) + 1))
            return static_cast<int>(i) + 1;
    return 0;
}

template <typename Matches>
int ProjectIndex::find(AdminFile& file, bool byName, uint64_t key, const std::function<bool(const LineKeys&)>& wanted,
                       Matches matches, PRJ* record) {
    auto onDisk = [&](int position) {
        std::optional<PRJ> found;
        if (!file.readSlot(position, found) || !found || !matches(*found))
            return false;
        if (record)
            *record = *found;
        return true;
    };
    for (;;) {
        if (int at = firstOf(byName ? m_byName : m_byNumber, key, wanted, onDisk))
            return at;
        if (m_complete)
            return 0;
        if (!extendUntil(file, wanted))
            return -1;
    }
}

bool ProjectIndex::numberUsed(uint32_t number) {
    return number != 0 && firstOf(
                              m_byNumber, number,
                              [&](const LineKeys& keys) { return keys.kind == LineKind::Record && keys.number == number; },
                              [](int) { return true; }) != 0;
}

int ProjectIndex::findName(AdminFile& file, std::string_view name, PRJ* record) {
    std::string key = NameKey(name);
    uint64_t hash = NameHash(key);
    return find(
        file, true, hash, [&](const LineKeys& keys) { return keys.kind == LineKind::Record && keys.nameHash == hash; },
        [&](const PRJ& found) { return NameKey(found.name) == key; }, record);
}

int ProjectIndex::findNumber(AdminFile& file, uint32_t number, PRJ* record) {
    if (number == 0)
        return 0;
    return find(
        file, false, number,
        [&](const LineKeys& keys) { return keys.kind == LineKind::Record && keys.number == number; },
        [&](const PRJ& found) { return found.number == number; }, record);
}

std::unique_ptr<ProjectIndex> BuildIndex(AdminFile& file) {
    auto index = std::make_unique<ProjectIndex>(static_cast<size_t>(std::max<int64_t>(file.slotCount(), 0)));
    return index->extend(file) ? std::move(index) : nullptr;
}

} // namespace store
