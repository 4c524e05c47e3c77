// The settings store ("registry"): a machine hive and a user hive, each a text file in the registry
// editor's export format. Keys are backslash paths ("SOFTWARE\Tarvelmoor\Shared\InstallRoot"),
// compared without regard to case; names and texts are cp1252 here and UTF-8 in the file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class Hive { Machine, User }; ///< HKLM and HKCU

/// The last error of a store operation on a hive file that cannot be parsed.
inline constexpr uint32_t kErrorRegistryCorrupt = 1015;

/// A value's data: a text or a 32-bit number.
struct SettingValue {
    enum class Type { String, Dword } type = Type::String;
    std::string text;
    uint32_t number = 0;
};

/// The store of one machine: the two hive files. Reads see the file as it is on disk (cached while
/// its size and time stay the same); every write takes an exclusive lock on the hive, re-reads it,
/// changes it and replaces it atomically (temporary file, fsync, rename). A hive that cannot be
/// parsed is reported with its path and line and is never overwritten.
class SettingsStore {
public:
    SettingsStore(std::string machineHiveFile, std::string userHiveFile);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    /// The store named by $TARVELMOOR_REGISTRY (a directory with machine.reg and user.reg), or by
    /// default /var/lib/tarvelmoor/machine.reg and $XDG_CONFIG_HOME/tarvelmoor/user.reg.
    /// Re-reads the environment on every call, so tests can switch installations.
    static SettingsStore& instance();

    std::optional<SettingValue> get(Hive hive, std::string_view key, std::string_view name) const;
    std::optional<std::string> getString(Hive hive, std::string_view key, std::string_view name) const;
    std::optional<uint32_t> getNumber(Hive hive, std::string_view key, std::string_view name) const;

    /// Writes create missing keys. They return false with the last error set and, for an unreadable
    /// hive, the message in lastProblem().
    bool setString(Hive hive, std::string_view key, std::string_view name, std::string_view text);
    bool setNumber(Hive hive, std::string_view key, std::string_view name, uint32_t number);
    bool deleteValue(Hive hive, std::string_view key, std::string_view name);
    bool deleteKey(Hive hive, std::string_view key); ///< with its sub-keys
    bool createKey(Hive hive, std::string_view key);  ///< and its missing parents

    bool keyExists(Hive hive, std::string_view key) const;
    std::vector<std::string> valueNames(Hive hive, std::string_view key) const;
    std::vector<std::string> subKeys(Hive hive, std::string_view key) const;

    /// Export of a key with its sub-keys (whole hive for an empty key) in the export format, and
    /// import of such a text (merging its values, all or nothing). Both texts are in the file's
    /// encoding, UTF-8 (an import may also be the registry editor's UTF-16); `sourceName` names the
    /// text in lastProblem().
    std::optional<std::string> exportKey(Hive hive, std::string_view key) const;
    bool importText(Hive hive, std::string_view text, std::string_view sourceName = "import");

    const std::string& hiveFile(Hive hive) const;
    /// The last parse or I/O problem, "path:line: what", for the tools and messages to show.
    std::string lastProblem() const;

private:
    struct Impl;
    std::string m_files[2];
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
