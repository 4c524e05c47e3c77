// Record positions by a 32-bit key, several positions per key: open addressing with linear probing
// in one flat array, so filling it for a large administration allocates once, not once per record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace store {

class PositionTable {
public:
    /// Makes room for `count` entries without growing.
    void reserve(size_t count);
    void insert(uint32_t key, int position);
    /// Removes the entry (key, position); nothing when there is none.
    void erase(uint32_t key, int position);
    void clear();
    bool contains(uint32_t key) const {
        return find(key, [](int) { return true; }) != 0;
    }
    /// The first position under `key` that `accept` takes; 0 when none.
    template <typename Accept> int find(uint32_t key, Accept accept) const {
        if (m_entries.empty())
            return 0;
        for (size_t i = home(key); m_entries[i].position != 0; i = (i + 1) & m_mask)
            if (m_entries[i].key == key && accept(m_entries[i].position))
                return m_entries[i].position;
        return 0;
    }

private:
    struct Entry { ///< eight bytes
        uint32_t key = 0;
        int position = 0; ///< 0: empty
    };
    size_t home(uint32_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> m_shift); }
    void rehash(size_t capacity);

    std::vector<Entry> m_entries;
    size_t m_count = 0;
    size_t m_mask = 0;
    unsigned m_shift = 64;
};

} // namespace store
