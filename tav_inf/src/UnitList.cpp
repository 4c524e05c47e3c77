// Units are kept in opening order. The list and the registry of open files share one lock: a unit's
// number is its descriptor, so unlinking, unregistering and closing must happen as one step, or an
// open on another thread could be handed the same number while the old unit is still linked.
#include "UnitList.h"

#include "tav_inf/RecordFile.h"

#include "platform/Encoding.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace tavinf {

namespace {

struct RegistryEntry {
    std::string name;
    int access = 0;
};

struct OpenUnits {
    std::mutex lock;
    std::vector<std::unique_ptr<Unit>> units;
    std::map<int, RegistryEntry> registry;

    bool nameOpen(std::string_view fullName) const {
        return std::any_of(units.begin(), units.end(),
                           [&](const auto& unit) { return platform::EqualsNoCase(unit->fullName, fullName); });
    }
};

OpenUnits& State() {
    static OpenUnits state;
    return state;
}

} // namespace

Unit* FindUnit(int number) {
    OpenUnits& state = State();
    std::lock_guard guard(state.lock);
    for (auto& unit : state.units)
        if (unit->number == number)
            return unit.get();
    return nullptr;
}

bool IsNameOpen(std::string_view fullName) {
    OpenUnits& state = State();
    std::lock_guard guard(state.lock);
    return state.nameOpen(fullName);
}

int OpenUnitCount() {
    OpenUnits& state = State();
    std::lock_guard guard(state.lock);
    return int(state.units.size());
}

int LinkUnit(std::unique_ptr<Unit>& unit) {
    OpenUnits& state = State();
    std::lock_guard guard(state.lock);
    if (state.nameOpen(unit->fullName))
        return kRecordAlreadyOpen;
    if (state.units.size() >= size_t(kMaxUnits))
        return kRecordTooManyUnits;
    const int number = unit->number;
    state.units.push_back(std::move(unit));
    return number;
}

void UnlinkAndClose(const Unit* unit) {
    OpenUnits& state = State();
    std::lock_guard guard(state.lock);
    const auto linked =
        std::find_if(state.units.begin(), state.units.end(), [&](const auto& entry) { return entry.get() == unit; });
    if (linked == state.units.end())
        return;
    platform::File& file = (*linked)->file;
    if (file.isOpen()) {
        state.registry.erase(file.fd());
        file.close();
    }
    state.units.erase(linked);
}

void RegisterOpenFile(int handle, std::string_view name, int access) {
    OpenUnits& state = State();
    std::lock_guard guard(state.lock);
    state.registry[handle] = {std::string(name), access};
}

void CloseRegisteredFile(platform::File& file) {
    OpenUnits& state = State();
    std::lock_guard guard(state.lock);
    if (!file.isOpen())
        return;
    state.registry.erase(file.fd());
    file.close();
}

} // namespace tavinf
