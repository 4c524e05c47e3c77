// Product value paths and bounded copies.
#include "TavCor_Reg10/src/ProductSettings.h"

#include "platform/Encoding.h"

#include <cstring>

namespace tavcor {

std::optional<platform::Hive> HiveFromText(const char* hive) {
    if (hive == nullptr)
        return std::nullopt;
    // Both the short and the long hive names are accepted without regard to case; any other text
    // gives nothing.
    if (platform::EqualsNoCase(hive, "HKLM") || platform::EqualsNoCase(hive, "HKEY_LOCAL_MACHINE"))
        return platform::Hive::Machine;
    if (platform::EqualsNoCase(hive, "HKCU") || platform::EqualsNoCase(hive, "HKEY_CURRENT_USER"))
        return platform::Hive::User;
    return std::nullopt;
}

std::optional<ValuePlace> ProductValuePlace(platform::Hive hive, std::string_view path) {
    // The path splits at its last backslash: "InstallRoot\DataPath" gives the key part
    // "InstallRoot" and the name "DataPath", "A\B\C" gives "A\B" and "C", and a path without a
    // backslash is a bare name directly below the product root.
    size_t lastBackslash = path.rfind('\\');
    std::string_view keyPart = lastBackslash == std::string_view::npos ? "" : path.substr(0, lastBackslash);
    std::string_view name = lastBackslash == std::string_view::npos ? path : path.substr(lastBackslash + 1);
    // A trailing backslash, as in "InstallRoot\", leaves an empty name and so gives no place.
    if (name.empty())
        return std::nullopt;
    ValuePlace place{hive, std::string(kProductSettingsRoot), std::string(name)};
    // The key part is appended only when present, so a bare name gets the root itself as its key
    // and no trailing backslash.
    if (!keyPart.empty())
        place.key += "\\" + std::string(keyPart);
    return place;
}

std::optional<ValuePlace> ProductValuePlace(const char* hive, const char* path) {
    auto hiveValue = HiveFromText(hive);
    // The path must be checked here, before the call below, because a std::string_view cannot be
    // built from a null pointer.
    if (!hiveValue || path == nullptr)
        return std::nullopt;
    return ProductValuePlace(*hiveValue, path);
}

namespace {

/// The check-out procedures ask whether this value is set: an empty text must not say "checked out"
/// to one of them while the "Net" setup path already leads back to the central directory.
bool EmptyMeansUnset(const ValuePlace& place) {
    // Only this one place matches: the machine hive, the InstallRoot key and the CheckedOutPath
    // name, each compared without regard to case; the same name below the user hive keeps its
    // empty text.
    return place.hive == platform::Hive::Machine &&
           platform::EqualsNoCase(place.key, std::string(kProductSettingsRoot) + "\\InstallRoot") &&
           platform::EqualsNoCase(place.name, "CheckedOutPath");
}

} // namespace

std::optional<std::string> ReadProductText(const ValuePlace& place) {
    auto text = platform::SettingsStore::instance().getString(place.hive, place.key, place.name);
    // An empty text is dropped only for the place EmptyMeansUnset names; every other empty text is
    // returned as it is.
    if (!text || (text->empty() && EmptyMeansUnset(place)))
        return std::nullopt;
    return text;
}

std::optional<std::string> ReadProductText(platform::Hive hive, std::string_view path) {
    auto place = ProductValuePlace(hive, path);
    if (!place)
        return std::nullopt;
    return ReadProductText(*place);
}

bool CopyToBuffer(std::string_view text, char* buffer, int size) {
    // A null buffer or a size of zero or less returns false without writing anything.
    if (buffer == nullptr || size <= 0)
        return false;
    // The size counts the terminator, so a buffer of 5 bytes holds "abcd" but not "abcde"; on
    // overflow the buffer is emptied so the caller never sees a partial copy.
    if (text.size() >= static_cast<size_t>(size)) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return true;
}

} // namespace tavcor
