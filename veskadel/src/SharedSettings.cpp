// Machine settings below the shared key.
#include "veskadel/src/SharedSettings.h"

#include "platform/Settings.h"

namespace veskadel {

std::string SharedSetting(std::string_view name, std::string_view fallback) {
    auto value = platform::SettingsStore::instance().getString(platform::Hive::Machine, kSharedKey, name);
    if (!value || value->empty())
        return std::string(fallback);
    return *value;
}

} // namespace veskadel
