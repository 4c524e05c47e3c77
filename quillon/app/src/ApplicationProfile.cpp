// The application profile in the user hive of the settings store.
#include "quillon/app/ApplicationProfile.h"

#include "platform/Settings.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/SystemErrorText.h"

// The key has the form SOFTWARE\<registryKey>\Quillon\<section>; for example registryKey "Base"
// and section "Window" give "SOFTWARE\Base\Quillon\Window".
std::string ApplicationProfileKey(std::string_view registryKey, std::string_view section) {
    return "SOFTWARE\\" + std::string(registryKey) + "\\Quillon\\" + std::string(section);
}

uint32_t GetProfileNumber(std::string_view registryKey, std::string_view section, std::string_view name,
                          uint32_t fallback) {
    // Reads only the user hive; a value that is missing or cannot be read yields the fallback, so
    // the caller cannot tell these cases from a stored value equal to it.
    auto value = platform::SettingsStore::instance().getNumber(platform::Hive::User,
                                                               ApplicationProfileKey(registryKey, section), name);
    return value ? *value : fallback;
}

bool WriteProfileNumber(std::string_view registryKey, std::string_view section, std::string_view name, uint32_t value) {
    platform::SettingsStore& store = platform::SettingsStore::instance();
    if (store.setNumber(platform::Hive::User, ApplicationProfileKey(registryKey, section), name, value))
        return true;
    std::string shown(name);
    // The store's own problem text is shown when it has one; otherwise the thread's last system
    // error explains the failure.
    std::string reason = store.lastProblem().empty() ? GetSystemErrorText() : store.lastProblem();
    // The user is warned here, so callers only need the false result to know the value was not
    // kept.
    MessageOutput(kMessageWarning, "The setting %s could not be saved:\n%s\n", shown.c_str(), reason.c_str());
    return false;
}
