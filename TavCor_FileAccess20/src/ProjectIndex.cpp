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

constexpr uint64_t kHighBits = 0x8080808080808080ull;

// The hash of exactly kProjectNameLength bytes with case folded away: bytes past ASCII upper-cased as
// UpperCp1252 does (upper-casing never moves a byte across 0x80), then bit 5 cleared in every byte.
// That also joins a few non-letters ("@" and "`"), which only costs a look-up one more line check.
// A sum of the words' products with distinct odd constants, mixed at the end.
uint32_t HashOfField(const char* field) {
    static constexpr uint64_t kFactors[] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                                            0xD6E8FEB86659FD93ull, 0xFF51AFD7ED558CCDull, 0xC4CEB9FE1A85EC53ull,
                                            0x94D049BB133111EBull};
    constexpr size_t kWords = sizeof kFactors / sizeof kFactors[0];
    constexpr uint64_t kNoCaseBit = 0xDFDFDFDFDFDFDFDFull;
    static_assert(kWords * sizeof(uint64_t) >= kProjectNameLength);
    uint64_t words[kWords] = {};
    std::memcpy(words, field, kProjectNameLength);
    uint64_t any = 0;
    for (uint64_t word : words)
        any |= word;
    if (any & kHighBits) {
        auto* bytes = reinterpret_cast<unsigned char*>(words);
        for (size_t i = 0; i < kProjectNameLength; ++i)
            bytes[i] = platform::UpperCp1252(bytes[i]);
    }
    uint64_t sum = 0;
    for (size_t i = 0; i < kWords; ++i)
        sum += (words[i] & kNoCaseBit) * kFactors[i];
    sum ^= sum >> 31;
    sum *= 0xBF58476D1CE4E5B9ull;
    return static_cast<uint32_t>(sum >> 32);
}

// The number of a line that has the record shape, or nothing for a malformed line. The full parse
// happens when the record is read.
std::optional<uint32_t> NumberOfLine(const char* line) {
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
    return platform::UpperCp1252(PadProjectName(name));
}

uint32_t NameHash(std::string_view name) {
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

void ProjectIndex::remember(int position, const LineKeys& keys) {
    if (static_cast<size_t>(position) > m_lines.size())
        m_lines.push_back(keys);
    else
        m_lines[static_cast<size_t>(position) - 1] = keys;
    if (keys.kind == LineKind::Record) {
        m_highestNumber = std::max<uint32_t>(m_highestNumber, keys.number);
        if (m_hashed) {
            m_byName.insert(keys.nameHash, position);
            if (keys.number != 0)
                m_byNumber.insert(keys.number, position);
        }
    } else if (keys.kind == LineKind::Free) {
        m_freeSlots.insert(m_freeSlots.end(), position);
    }
}

bool ProjectIndex::extend(AdminFile& file) {
    return extendUntil(file, [](const LineKeys&) { return false; });
}

template <typename Stop> bool ProjectIndex::extendUntil(AdminFile& file, Stop stop) {
    if (m_complete)
        return true;
    const size_t lineLength = file.geometry().lineLength();
    bool stopped = false;
    bool ok = file.forEachBlock(
        [&](int position, std::string_view lines, bool damaged) {
            if (damaged) { // one line of another length: no record, never reused
                remember(position, LineKeys{});
                return !stop(LineKeys{});
            }
            for (size_t at = 0; at < lines.size(); at += lineLength, ++position) {
                const char* line = lines.data() + at;
                LineKeys keys;
                if (line[0] == '#') {
                    keys.kind = LineKind::Free;
                } else if (auto number = NumberOfLine(line)) {
                    keys = LineKeys{HashOfField(line), *number, LineKind::Record};
                } // else a damaged line: kept as it is, never reused
                remember(position, keys);
                if (stop(keys)) {
                    stopped = true;
                    m_lastHit = position; // the look-up that stopped here tries this line first
                    return false;
                }
            }
            return true;
        },
        static_cast<int>(m_lines.size()) + 1);
    m_complete = ok && !stopped;
    return ok;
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
int ProjectIndex::firstOf(const PositionTable& table, uint32_t key, Wanted wanted, OnDisk onDisk) {
    if (m_hashed)
        return table.find(key, onDisk);
    // A command looks the same project up several times: the last hit is tried before a walk.
    if (m_lastHit > 0 && static_cast<size_t>(m_lastHit) <= m_lines.size() && wanted(m_lines[m_lastHit - 1]) &&
        onDisk(m_lastHit))
        return m_lastHit;
    if (!m_lines.empty() && ++m_scans > kScansBeforeTables) {
        buildTables();
        return table.find(key, onDisk);
    }
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (wanted(m_lines[i]) && onDisk(static_cast<int>(i) + 1)) {
            m_lastHit = static_cast<int>(i) + 1;
            return m_lastHit;
        }
    }
    return 0;
}

template <typename Wanted, typename Matches>
int ProjectIndex::find(AdminFile& file, bool byName, uint32_t key, Wanted wanted, Matches matches, PRJ* record) {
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
        if (m_complete)
            return 0; // every line read now was tested on the way
    }
}

bool ProjectIndex::numberUsed(uint32_t number) {
    return number != 0 &&
           firstOf(
               m_byNumber, number,
               [&](const LineKeys& keys) { return keys.kind == LineKind::Record && keys.number == number; },
               [](int) { return true; }) != 0;
}

int ProjectIndex::findName(AdminFile& file, std::string_view name, PRJ* record) {
    std::string key = NameKey(name);
    uint32_t hash = NameHash(key);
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
