// Open addressing with linear probing; removal shifts the following entries back, so no tombstones
// pile up in a long-running process.
#include "PositionTable.h"

#include <utility>

namespace store {

namespace {

// Implements growth, insertion and backward-shift removal for PositionTable. Capacity is always a
// power of two, and load is kept at or below one half. m_mask wraps probes, and m_shift takes the
// top bits of the multiplied key as the home slot. A position of 0 marks a free slot, so 0 cannot
// be stored.
constexpr size_t kMinimumCapacity = 16;

} // namespace

// Example: a count of 20 needs at least 40 slots, which gives 64. The table never shrinks here.
void PositionTable::reserve(size_t count) {
    size_t capacity = kMinimumCapacity;
    while (capacity < count * 2)
        capacity <<= 1;
    if (capacity > m_entries.size())
        rehash(capacity);
}

void PositionTable::rehash(size_t capacity) {
    std::vector<Entry> old = std::exchange(m_entries, std::vector<Entry>(capacity));
    m_mask = capacity - 1;
    // m_shift becomes 64 minus log2 of the capacity. For example, 16 slots give 60, so home takes
    // the top four bits.
    m_shift = 64;
    for (size_t c = capacity; c > 1; c >>= 1)
        --m_shift;
    m_count = 0;
    for (const Entry& entry : old)
        if (entry.position != 0)
            insert(entry.key, entry.position);
}

void PositionTable::insert(uint32_t key, int position) {
    // Grows before the count would exceed half the slots, which also guarantees that an empty slot
    // ends every probe.
    if ((m_count + 1) * 2 > m_entries.size())
        rehash(m_entries.empty() ? kMinimumCapacity : m_entries.size() * 2);
    size_t i = home(key);
    while (m_entries[i].position != 0)
        i = (i + 1) & m_mask;
    m_entries[i] = Entry{key, position};
    ++m_count;
}

void PositionTable::erase(uint32_t key, int position) {
    if (m_entries.empty())
        return;
    size_t hole = home(key);
    while (m_entries[hole].position != 0 && !(m_entries[hole].key == key && m_entries[hole].position == position))
        hole = (hole + 1) & m_mask;
    if (m_entries[hole].position == 0)
        return;
    // Moves back every later entry of the run whose home lies cyclically outside (hole, next].
    for (size_t next = (hole + 1) & m_mask; m_entries[next].position != 0; next = (next + 1) & m_mask) {
        size_t want = home(m_entries[next].key);
        // An entry stays put when its home lies cyclically in (hole, next]. Otherwise it moves
        // into the hole, so find still reaches it without crossing an empty slot.
        bool staysBehindHole = hole <= next ? (want > hole && want <= next) : (want > hole || want <= next);
        if (!staysBehindHole) {
            m_entries[hole] = m_entries[next];
            hole = next;
        }
    }
    m_entries[hole] = Entry{};
    --m_count;
}

void PositionTable::clear() {
    m_entries.clear();
    m_count = 0;
    m_mask = 0;
    m_shift = 64;
}

} // namespace store
