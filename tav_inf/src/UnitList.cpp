// Units are kept in opening order; the registry of open files sits under one lock. The unit list
// has its own lock as well, so that opens and closes on different threads cannot tear it.
#include "UnitList.h"

#include "platform/Encoding.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace tavinf {

namespace {

struct UnitListState {
    std::mutex lock;
    std::vector<std::unique_ptr<Unit>> units;
};

UnitListState& Units() {
    static UnitListState state;
    return state;
}

struct RegistryEntry {
    std::string name;
    int access = 0;
};

struct OpenFileRegistry {
    std::mutex lock;
    std::map<int, RegistryEntry> entries;
};

OpenFileRegistry& Registry() {
    static OpenFileRegistry registry;
    return registry;
}

} // namespace

Unit* FindUnit(int number) {
    UnitListState& state = Units();
    std::lock_guard guard(state.lock);
    for (auto& unit : state.units)
        if (unit->number == number)
            return unit.get();
    return nullptr;
}

bool IsNameOpen(std::string_view fullName) {
    UnitListState& state = Units();
    std::lock_guard guard(state.lock);
    return std::any_of(state.units.begin(), state.units.end(),
                       [&](const auto& unit) { return platform::EqualsNoCase(unit->fullName, fullName); });
}

int OpenUnitCount() {
    UnitListState& state = Units();
    std::lock_guard guard(state.lock);
    return int(state.units.size());
}

Unit* LinkUnit(std::unique_ptr<Unit> unit) {
    UnitListState& state = Units();
    std::lock_guard guard(state.lock);
    state.units.push_back(std::move(unit));
    return state.units.back().get();
}

void UnlinkUnit(const Unit* unit) {
    UnitListState& state = Units();
    std::lock_guard guard(state.lock);
    std::erase_if(state.units, [&](const auto& linked) { return linked.get() == unit; });
}

void RegisterOpenFile(int handle, std::string_view name, int access) {
    OpenFileRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    registry.entries[handle] = {std::string(name), access};
}

void UnregisterOpenFile(int handle) {
    OpenFileRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    registry.entries.erase(handle);
}

} // namespace tavinf
