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
//   "Path"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00
//   "Data"=hex:01,02,\   (a line ending in a backslash goes on in the next)
//     03
//
// Lines starting with ";" are comments. "[-Key]" deletes a key and "name"=- a value, as in an import
// file of the registry editor. A text may run over several lines; only "\\" and "\"" are escapes.
// Every other type is written as its bytes: "hex:" (REG_BINARY) or "hex(n):" with the type number n
// in hexadecimal (hex(2) REG_EXPAND_SZ, hex(7) REG_MULTI_SZ, hex(b) REG_QWORD, hex(0) REG_NONE, ...),
// strings in them as UTF-16LE with terminators; a line ending in "\" goes on in the next. A REGEDIT4
// file is Windows-1252, and the strings in its hex values are too.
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
/// The first line of the older export files, which are Windows-1252.
inline constexpr std::string_view kRegedit4Header = "REGEDIT4";

/// A value as the file writes it. Quoted texts and dword: numbers keep their own forms; a value
/// written in hex keeps its type number and exact bytes, so a rewrite gives back what was read.
struct HiveValue {
    enum class Form { Text, Dword, Hex };
    Form form = Form::Text;
    std::string text;    ///< Text: UTF-8
    uint32_t number = 0; ///< Dword: the number; Hex: the type number (3 for "hex:")
    std::string bytes;   ///< Hex: the data
    bool operator==(const HiveValue&) const = default;

    static HiveValue Text(std::string text) { return {Form::Text, std::move(text), 0, {}}; }
    static HiveValue Dword(uint32_t number) { return {Form::Dword, {}, number, {}}; }
    static HiveValue Hex(uint32_t type, std::string bytes) { return {Form::Hex, {}, type, std::move(bytes)}; }
};

/// How a text names its keys and ends its lines.
struct HiveTextForm {
    std::string_view root;           ///< put before every key ("HKEY_LOCAL_MACHINE"); empty in the hive files
    std::string_view lineEnd = "\n"; ///< "\r\n" for the registry editor on Windows
};

/// Limits of the original's registry: longer names are refused, never cut.
inline constexpr size_t kMaxKeyNameChars = 255; ///< one component of a key path
inline constexpr size_t kMaxKeyDepth = 512;     ///< components of a key path
inline constexpr size_t kMaxValueNameChars = 16383;

/// One hive: a tree of keys, each with its values in the order they were written.
class HiveData {
public:
    struct Value {
        std::string name; ///< "" is the key's default value
        HiveValue data;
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
    bool setValue(std::string_view key, std::string_view name, const HiveValue& value);
    /// False when the value (or the key) does not exist.
    bool deleteValue(std::string_view key, std::string_view name);
    /// Deletes the key with its sub-keys; false when it does not exist.
    bool deleteKey(std::string_view key);

    struct Node;

private:
    friend std::optional<std::string> WriteHive(const HiveData& data, std::string_view key, const HiveTextForm& form);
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
/// set, deletions done. Accepts UTF-8 (with or without BOM), the registry editor's UTF-16LE (with
/// its BOM) and REGEDIT4 files in Windows-1252. A leading "HKEY_LOCAL_MACHINE\" or
/// "HKEY_CURRENT_USER\" is dropped from key paths; with `hive` given, a key of the other hive is a
/// problem. A text that is empty or only blank is an empty hive. On failure `data` may hold part of
/// the text: parse into a copy to keep the original.
bool ParseHive(std::string_view bytes, HiveData& data, HiveProblem& problem, std::optional<Hive> hive = std::nullopt);

/// What an import text held for one hive.
struct HiveImport {
    size_t applied = 0;               ///< sections, values and deletions that belong to the hive
    std::vector<HiveProblem> skipped; ///< keys of other hives than ours, passed over with their values
};

/// Parses an import text for one hive: applies the keys named with its hive, and those without a
/// hive name when `unrooted` is this hive (a problem when `unrooted` is nothing); passes over the
/// keys of the other hive, and those of other hives (HKEY_CLASSES_ROOT, ...), which it lists.
bool ParseImport(std::string_view bytes, Hive hive, std::optional<Hive> unrooted, HiveData& data, HiveProblem& problem,
                 HiveImport& report);

/// The text of a whole hive (empty key) or of one key with its sub-keys; nothing when the key does
/// not exist. Sub-keys are sorted without regard to case; hex values wrap as the registry editor
/// wraps them. Texts keep their own line breaks whatever `form.lineEnd` is.
std::optional<std::string> WriteHive(const HiveData& data, std::string_view key = {}, const HiveTextForm& form = {});

/// A key or value name folded for comparison without regard to case (UTF-8, Windows-1252 letters).
std::string FoldHiveName(std::string_view name);

} // namespace platform
