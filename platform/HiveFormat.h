// The hive file format of the settings store: the registry editor's export text, and the tree of keys
// and values it describes. Everything here is in the file's encoding (UTF-8); key and value names
// compare without regard to case.
//
//   Windows Registry Editor Version 5.00
//
//   [SOFTWARE\Tarvelmoor\Shared]
//   @="default value"
//   "NetPath"="\\\\SERVER\\share"
//   "Count"=dword:0000002a
//
// Lines starting with ";" are comments. "[-Key]" deletes a key and "name"=- a value, as in an import
// file of the registry editor. A text may run over several lines; only "\\" and "\"" are escapes.
#pragma once

#include "platform/Settings.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The first line of every hive and export file.
inline constexpr std::string_view kHiveHeader = "Windows Registry Editor Version 5.00";

/// Limits of the original's registry: longer names are refused, never cut.
inline constexpr size_t kMaxKeyNameChars = 255; ///< one component of a key path
inline constexpr size_t kMaxKeyDepth = 512;     ///< components of a key path
inline constexpr size_t kMaxValueNameChars = 16383;

/// One hive: a tree of keys, each with its values in the order they were written.
class HiveData {
public:
    struct Value {
        std::string name; ///< "" is the key's default value
        SettingValue data;
    };

    HiveData();
    HiveData(const HiveData& other);
    HiveData& operator=(const HiveData& other);
    HiveData(HiveData&& other) noexcept;
    HiveData& operator=(HiveData&& other) noexcept;
    ~HiveData();

    /// Why a key path cannot be stored ("" when it can): empty, too long, too deep, a line break, ...
    static std::string keyPathProblem(std::string_view key);
    /// Why a value name cannot be stored ("" when it can).
    static std::string valueNameProblem(std::string_view name);

    bool hasKey(std::string_view key) const;
    const Value* findValue(std::string_view key, std::string_view name) const;
    /// Names of a key's values in file order; nothing when the key does not exist.
    std::vector<std::string> valueNames(std::string_view key) const;
    /// Names (last component) of a key's direct sub-keys, sorted without regard to case. An empty
    /// key gives the top-level keys.
    std::vector<std::string> subKeys(std::string_view key) const;
    bool empty() const;

    /// Create the key and its missing parents; a key path with a problem is refused (false).
    bool createKey(std::string_view key);
    /// Creates the key when missing and sets the value; true when something changed.
    bool setValue(std::string_view key, std::string_view name, const SettingValue& value);
    /// False when the value (or the key) does not exist.
    bool deleteValue(std::string_view key, std::string_view name);
    /// Deletes the key with its sub-keys; false when it does not exist.
    bool deleteKey(std::string_view key);

    struct Node;

private:
    friend std::optional<std::string> WriteHive(const HiveData& data, std::string_view key);
    const Node* findNode(std::string_view key) const;
    Node* findNode(std::string_view key);

    std::unique_ptr<Node> m_root;
};

/// Where and why a text is not a hive.
struct HiveProblem {
    size_t line = 0; ///< 1-based
    std::string what;
};

/// Parses a hive or export text and applies it to `data` in order: sections create keys, values are
/// set, deletions done. Accepts UTF-8 (with or without BOM) and the registry editor's UTF-16LE. A
/// leading "HKEY_LOCAL_MACHINE\" or "HKEY_CURRENT_USER\" is dropped from key paths; with `hive`
/// given, a key of the other hive is a problem. A text that is empty or only blank is an empty hive.
/// On failure `data` may hold part of the text: parse into a copy to keep the original.
bool ParseHive(std::string_view bytes, HiveData& data, HiveProblem& problem, std::optional<Hive> hive = std::nullopt);

/// The text of a whole hive (empty key) or of one key with its sub-keys; nothing when the key does
/// not exist. Keys are written relative to the hive, sub-keys sorted without regard to case.
std::optional<std::string> WriteHive(const HiveData& data, std::string_view key = {});

/// A key or value name folded for comparison without regard to case (UTF-8, Windows-1252 letters).
std::string FoldHiveName(std::string_view name);

} // namespace platform
