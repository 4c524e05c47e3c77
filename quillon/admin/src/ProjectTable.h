// The project list of one reorganisation pass in memory, with look-ups by name (without regard to
// case) and by number, kept current as the pass registers entries.
#pragma once

#include "TavCor_FileAccess20/ProjectRecord.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class ProjectTable {
public:
    /// Reads the administration's list. 0 or the store's error.
    int load();

    /// The record of a name (padded or not); null when none.
    const PRJ* byName(std::string_view name) const;
    /// The record of a non-zero number; null when none.
    const PRJ* byNumber(uint32_t number) const;
    /// The highest number of any record.
    uint32_t highestNumber() const { return m_highest; }
    size_t size() const { return m_records.size(); }
    /// The first position that held no record when the list was read: appends start looking there.
    int firstGap() const { return m_firstGap; }

    void add(const PRJ& record);

private:
    std::vector<PRJ> m_records;
    std::unordered_map<std::string, size_t> m_names;
    std::unordered_map<uint32_t, size_t> m_numbers;
    uint32_t m_highest = 0;
    int m_firstGap = 1;
};

/// A name padded to 50 characters and upper-cased (cp1252): equal keys are equal names.
std::string ProjectNameKey(std::string_view name);
