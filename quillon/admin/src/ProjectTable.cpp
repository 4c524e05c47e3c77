// The in-memory project list of a reorganisation pass.
#include "ProjectTable.h"

#include "platform/Encoding.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "TavCor_FileAccess20/RecordSlots.h"

// Keys ignore case and trailing padding, so "Alpha" and "ALPHA" padded with blanks give the same
// key.
std::string ProjectNameKey(std::string_view name) {
    return platform::UpperCp1252(PadProjectName(name));
}

int ProjectTable::load() {
    m_records.clear();
    m_names.clear();
    m_numbers.clear();
    m_highest = 0;
    m_firstGap = 1;
    std::vector<std::pair<int, PRJ>> slots;
    int result = list_prj_slots(kSlotAdministration, slots);
    if (result != 0)
        return result;
    m_records.reserve(slots.size());
    for (const auto& [position, record] : slots) {
        // The gap only advances while positions follow on without a break, so with slots listed at
        // 1, 2, 4 it stops at 3.
        if (position == m_firstGap)
            ++m_firstGap;
        add(record);
    }
    return 0;
}

const PRJ* ProjectTable::byName(std::string_view name) const {
    auto it = m_names.find(ProjectNameKey(name));
    return it == m_names.end() ? nullptr : &m_records[it->second];
}

const PRJ* ProjectTable::byNumber(uint32_t number) const {
    auto it = m_numbers.find(number);
    // Number 0 means "no number" and never matches a record.
    return number == 0 || it == m_numbers.end() ? nullptr : &m_records[it->second];
}

void ProjectTable::add(const PRJ& record) {
    size_t index = m_records.size();
    m_records.push_back(record);
    // emplace keeps an existing key, so with a duplicate name or number the first record stays the
    // one that is found. Pointers from byName and byNumber can be invalidated when push_back grows
    // m_records.
    m_names.emplace(ProjectNameKey(record.name), index);
    if (record.number != 0)
        m_numbers.emplace(record.number, index);
    m_highest = std::max(m_highest, record.number);
}
