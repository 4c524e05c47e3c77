// The user's language and the place of the text catalogues.
#include "TavCor_UtilityLanguage10/UtilityLanguage.h"

#include "TavCor_UtilityGeneral10/UtilityGeneral.h"
#include "platform/Settings.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

constexpr const char* kSettingsKey = "SOFTWARE\\Tarvelmoor\\Shared\\Settings";
constexpr const char* kLanguageValue = "InstalledLanguageLCID";
constexpr uint32_t kGermanLcid = 1031;

std::optional<uint32_t> InstalledLanguage() {
    platform::SettingsStore& settings = platform::SettingsStore::instance();
    for (platform::Hive hive : {platform::Hive::User, platform::Hive::Machine})
        if (const std::optional<uint32_t> lcid = settings.getNumber(hive, kSettingsKey, kLanguageValue))
            return lcid;
    return std::nullopt;
}

/// The locale of messages as the C library chooses it: the first of LC_ALL, LC_MESSAGES, LANG that is set.
std::string MessageLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return {};
}

} // namespace

int ll_get_language() {
    if (const std::optional<uint32_t> lcid = InstalledLanguage())
        return *lcid == kGermanLcid ? 0 : 1;
    return MessageLocale().starts_with("de") ? 0 : 1;
}

std::string ll_catalogue_directory() {
    const char* configured = std::getenv("TARVELMOOR_TEXTS");
    if (configured != nullptr && *configured != '\0')
        return configured;
    // The program does not move while it runs: work the place out once.
    static const std::string installed = [] {
        const std::string program = ProgramFilePath();
        if (program.empty())
            return std::string("share/tarvelmoor/texts");
        const std::filesystem::path beside =
            std::filesystem::path(program).parent_path() / ".." / "share" / "tarvelmoor" / "texts";
        return beside.lexically_normal().string();
    }();
    return installed;
}
