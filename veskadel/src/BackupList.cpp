// Reading and writing the backup list through the settings store.
#include "veskadel/src/BackupList.h"

#include "veskadel/src/ErrorChannel.h"
#include "veskadel/src/SharedSettings.h"

#include "platform/Encoding.h"
#include "platform/HiveFormat.h"
#include "platform/ProductPath.h"
#include "platform/Settings.h"

#include <charconv>

namespace veskadel {

namespace {

using platform::Hive;
using platform::SettingsStore;

const std::string kListKey = std::string(kSharedKey) + "\\Backup";

// Only plain decimal names count: "12" gives 12; "", "x" and "3a" give nothing.
std::optional<size_t> IndexOf(const std::string& name) {
    size_t index = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
    if (name.empty() || error != std::errc() || end != name.data() + name.size())
        return std::nullopt;
    return index;
}

bool OpenLevels() {
    std::vector<std::string> levels;
    // Collects each prefix that ends before a backslash, parent first, so a key "A\B\Backup"
    // yields "A", "A\B" and "A\B\Backup"; the "<=" lets the last segment in, and start then passes
    // the end.
    for (size_t start = 0; start <= kListKey.size();) {
        size_t end = kListKey.find('\\', start);
        if (end == std::string::npos)
            end = kListKey.size();
        levels.push_back(kListKey.substr(0, end));
        start = end + 1;
    }
    SettingsStore& store = SettingsStore::instance();
    for (const std::string& level : levels) {
        if (!store.keyExists(Hive::Machine, level) && !store.createKey(Hive::Machine, level)) {
            ReportError("Error getting subkey :%s", std::string(platform::NameOf(level)).c_str());
            return false;
        }
    }
    return true;
}

/// A text value in the export format: quoted, with "\" and '"' escaped, in the file's UTF-8.
std::string Quoted(const std::string& text) {
    // The text is converted to UTF-8 before escaping, so C:\App is written as "C:\\App".
    std::string quoted = "\"";
    for (char c : platform::Cp1252ToUtf8(text)) {
        if (c == '\\' || c == '"')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

std::optional<BackupList> BackupList::open() {
    if (!OpenLevels())
        return std::nullopt;
    const SettingsStore& store = SettingsStore::instance();
    const std::vector<std::string> names = store.subKeys(Hive::Machine, kListKey);
    BackupList list;
    // One slot more than there are sub-keys; records start out removed, so an index without a
    // sub-key stays an empty slot.
    list.m_records.resize(names.size() + 1);
    for (const std::string& name : names) {
        const auto index = IndexOf(name);
        // Names that are not numbers or exceed the sub-key count are skipped; two names with the
        // same number, such as "1" and "01", fill one slot and the one read later wins.
        if (!index || *index > names.size())
            continue;
        const std::string key = kListKey + "\\" + name;
        BackupRecord& record = list.m_records[*index];
        record.base = store.getString(Hive::Machine, key, "Base").value_or("");
        record.backup = store.getString(Hive::Machine, key, "Backup").value_or("");
        record.application = store.getString(Hive::Machine, key, "Application").value_or("");
        // Any value other than exactly "Done", a missing one included, reads as not compared.
        record.compared = store.getString(Hive::Machine, key, "Compare").value_or("") == "Done";
        record.removed = false;
    }
    return list;
}

bool BackupList::write() const {
    SettingsStore& store = SettingsStore::instance();
    std::string text = std::string(platform::kHiveHeader) + "\n\n";
    // Every existing sub-key gets a deletion section first, so the import replaces the whole list
    // instead of merging into it.
    for (const std::string& name : store.subKeys(Hive::Machine, kListKey))
        text += "[-" + kListKey + "\\" + name + "]\n\n";
    // Kept records are renumbered from 0: with slot 0 removed and slots 1 and 2 kept, they are
    // stored as "0" and "1".
    size_t next = 0;
    for (const BackupRecord& record : m_records) {
        if (record.removed)
            continue;
        text += "[" + kListKey + "\\" + std::to_string(next++) + "]\n";
        text += "\"Base\"=" + Quoted(record.base) + "\n";
        text += "\"Backup\"=" + Quoted(record.backup) + "\n";
        text += "\"Application\"=" + Quoted(record.application) + "\n";
        text += std::string("\"Compare\"=\"") + (record.compared ? "Done" : "Todo") + "\"\n\n";
    }
    // The deletions and the new records reach the store in a single importText call.
    if (store.importText(Hive::Machine, text, "backup list"))
        return true;
    ReportError("Error writing the backup list :%s", store.lastProblem().c_str());
    return false;
}

} // namespace veskadel
