// The application profile in the user hive of the settings store.
#include "quillon/app/ApplicationProfile.h"

#include "TavCor_Reg10/TavCor_Reg10.h"
#include "platform/Settings.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/QuillonApp.h"
#include "quillon/app/SystemErrorText.h"

namespace {

std::string OwnKey(std::string_view section) {
    return ApplicationProfileKey(QuillonApp::RegistryKeyOf(NSYST_GetResRegBaseStr()), section);
}

} // namespace

std::string ApplicationProfileKey(std::string_view registryKey, std::string_view section) {
    return "SOFTWARE\\" + std::string(registryKey) + "\\Quillon\\" + std::string(section);
}

uint32_t GetProfileNumber(std::string_view section, std::string_view name, uint32_t fallback) {
    auto value = platform::SettingsStore::instance().getNumber(platform::Hive::User, OwnKey(section), name);
    return value ? *value : fallback;
}

bool WriteProfileNumber(std::string_view section, std::string_view name, uint32_t value) {
    platform::SettingsStore& store = platform::SettingsStore::instance();
    if (store.setNumber(platform::Hive::User, OwnKey(section), name, value))
        return true;
    std::string shown(name);
    std::string reason = store.lastProblem().empty() ? GetSystemErrorText() : store.lastProblem();
    MessageOutput(kMessageWarning, "The setting %s could not be saved:\n%s\n", shown.c_str(), reason.c_str());
    return false;
}
