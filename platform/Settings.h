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

/// A value's data, typed as the registry types it. Texts are Windows-1252.
struct SettingValue {
    /// The registry's type numbers. Any other number is kept as it comes, with its bytes.
    enum class Type : uint32_t {
        None = 0,
        String = 1,       ///< REG_SZ
        ExpandString = 2, ///< REG_EXPAND_SZ: a text with %NAME% references to the environment
        Binary = 3,       ///< REG_BINARY
        Dword = 4,        ///< REG_DWORD
        MultiString = 7,  ///< REG_MULTI_SZ
        Qword = 11,       ///< REG_QWORD
    };
    Type type = Type::String;
    std::string text;               ///< String, ExpandString
    uint32_t number = 0;            ///< Dword
    uint64_t wideNumber = 0;        ///< Qword
    std::vector<std::string> items; ///< MultiString
    std::string bytes;              ///< Binary, None and every other type: the data as stored

    /// The data as Windows' narrow value query gives it: a text with its terminator, the items each
    /// with its terminator and one more, a number's little-endian bytes, or the bytes.
    std::string rawData() const;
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
    /// The text of a REG_SZ value, or of a REG_EXPAND_SZ value with its %NAME% references expanded
    /// from the process environment, as Windows' callers expand them.
    std::optional<std::string> getString(Hive hive, std::string_view key, std::string_view name) const;
    std::optional<uint32_t> getNumber(Hive hive, std::string_view key, std::string_view name) const;

    /// Writes create missing keys. They return false with the last error set and, for an unreadable
    /// hive, the message in lastProblem().
    bool setValue(Hive hive, std::string_view key, std::string_view name, const SettingValue& value);
    bool setString(Hive hive, std::string_view key, std::string_view name, std::string_view text);
    bool setNumber(Hive hive, std::string_view key, std::string_view name, uint32_t number);
    bool deleteValue(Hive hive, std::string_view key, std::string_view name);
    bool deleteKey(Hive hive, std::string_view key); ///< with its sub-keys
    bool createKey(Hive hive, std::string_view key); ///< and its missing parents

    bool keyExists(Hive hive, std::string_view key) const;
    std::vector<std::string> valueNames(Hive hive, std::string_view key) const;
    std::vector<std::string> subKeys(Hive hive, std::string_view key) const;

    /// Export of a key with its sub-keys (whole hive for an empty key) in the export format, keys
    /// named with their hive ("HKEY_LOCAL_MACHINE\..."), lines ended with `lineEnd`; UTF-8.
    std::optional<std::string> exportKey(Hive hive, std::string_view key, std::string_view lineEnd = "\n") const;
    /// Import of an export text into one hive, merging its values, all or nothing: keys without a
    /// hive name belong to `hive`, keys of another hive are a problem. The text may be UTF-8, the
    /// registry editor's UTF-16LE, or a REGEDIT4 file in Windows-1252; `sourceName` names the text
    /// in lastProblem().
    bool importText(Hive hive, std::string_view text, std::string_view sourceName = "import");
    /// Import of a registry editor's file into the hives it names, as the editor does: keys of
    /// HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER go to their hive, keys without a hive name to
    /// `unrooted` (a problem when nothing is given), keys of other hives are passed over and listed
    /// in `skipped` as "sourceName:line: why". The whole text is checked first; then each hive takes
    /// its part all or nothing.
    bool importFile(std::string_view text, std::optional<Hive> unrooted, std::string_view sourceName,
                    std::vector<std::string>& skipped);

    const std::string& hiveFile(Hive hive) const;
    /// The last parse or I/O problem, "path:line: what", for the tools and messages to show.
    std::string lastProblem() const;

private:
    struct Impl;
    std::string m_files[2];
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
