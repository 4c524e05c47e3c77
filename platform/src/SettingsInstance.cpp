// Where this machine's hives lie, and the one store per pair of hive files that instance() hands out.
#include "platform/Settings.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <pwd.h>
#include <unistd.h>

namespace platform {
namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string UserConfigDirectory() {
    std::string config = Environment("XDG_CONFIG_HOME");
    if (!config.empty() && config.front() == '/')
        return config;
    std::string home = Environment("HOME");
    if (home.empty()) {
        if (const passwd* user = getpwuid(getuid()))
            home = user->pw_dir;
    }
    return home + "/.config";
}

} // namespace

SettingsStore& SettingsStore::instance() {
    std::string machine = "/var/lib/tarvelmoor/machine.reg";
    std::string user = UserConfigDirectory() + "/tarvelmoor/user.reg";
    const std::string registry = Environment("TARVELMOOR_REGISTRY");
    if (!registry.empty()) {
        machine = registry + "/machine.reg";
        user = registry + "/user.reg";
    }
    // Stores live as long as the process: callers keep the references, and each keeps its cache.
    static std::mutex mutex;
    static auto* stores = new std::map<std::pair<std::string, std::string>, std::unique_ptr<SettingsStore>>();
    const std::lock_guard lock(mutex);
    auto& store = (*stores)[{machine, user}];
    if (!store)
        store = std::make_unique<SettingsStore>(machine, user);
    return *store;
}

} // namespace platform
