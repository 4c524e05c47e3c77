// The settings store: cached reads of the two hives and locked, atomic writes.
#include "platform/Settings.h"

#include "platform/Encoding.h"
#include "platform/Environment.h"
#include "platform/HiveFormat.h"
#include "platform/LastError.h"
#include "platform/src/HiveFile.h"
#include "platform/src/SettingValueCodec.h"

#include <filesystem>
#include <functional>
#include <mutex>

namespace platform {
namespace {

int Index(Hive hive) {
    return hive == Hive::Machine ? 0 : 1;
}

std::string_view RootName(Hive hive) {
    return hive == Hive::Machine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

// Builds "source:line: what"; for example, "a.reg", 12 and "bad line" give "a.reg:12: bad line".
std::string Located(std::string_view sourceName, const HiveProblem& problem) {
    return std::string(sourceName) + ":" + std::to_string(problem.line) + ": " + problem.what;
}

/// What a change did to the hive it was given.
enum class Outcome { Changed, Unchanged, NotFound, Refused };

// When canonical fails, for example because the file does not exist yet, the path is kept as
// given, so a first write still has somewhere to go.
std::string ResolveLinks(const std::string& path) {
    std::error_code ec;
    const auto resolved = std::filesystem::canonical(path, ec);
    return ec ? path : resolved.string();
}

std::vector<std::string> ToCp1252(const std::vector<std::string>& names) {
    std::vector<std::string> converted;
    converted.reserve(names.size());
    for (const std::string& name : names)
        converted.push_back(Utf8ToCp1252(name));
    return converted;
}

} // namespace

// Shared by all callers of one store. The mutex guards the cache and lastProblem, and write takes
// it only to record results, not while the file is locked and replaced.
struct SettingsStore::Impl {
    /// The last reading of a hive, kept while the file's stamp stays the same.
    struct Cached {
        bool valid = false;
        // A racy stamp cannot prove that the file is unchanged, so read reloads on every call
        // while this is set.
        bool racy = false;
        HiveFileStamp stamp;
        std::shared_ptr<const HiveData> data; ///< null when the file could not be read or parsed
        // The last-error number of a failed load, set again each time that cached failure is
        // handed out.
        uint32_t error = 0;
        std::string problem;
    };

    std::mutex mutex;
    Cached cache[2];
    std::string lastProblem;

    // A failed load is cached as well, so an unreadable file is not reread until its stamp
    // changes.
    void remember(int index, HiveLoad&& load) {
        Cached& entry = cache[index];
        entry.valid = true;
        entry.racy = IsStampRacy(load.stamp);
        entry.stamp = load.stamp;
        entry.data = load.ok ? std::make_shared<const HiveData>(std::move(load.data)) : nullptr;
        entry.error = load.error;
        entry.problem = std::move(load.problem);
    }

    /// The hive as it is on disk now; null with the last error and problem set when it is unreadable.
    std::shared_ptr<const HiveData> read(const std::string& file, Hive hive) {
        const std::lock_guard lock(mutex);
        const int index = Index(hive);
        const auto stamp = StampHiveFile(file);
        Cached& entry = cache[index];
        // Reloads when nothing is cached, when the cached stamp is racy, when the file cannot be
        // stamped now, or when its stamp differs.
        if (!entry.valid || entry.racy || !stamp || *stamp != entry.stamp)
            remember(index, LoadHiveFile(file, hive));
        // Every read overwrites lastProblem with the problem of the reading it hands out, which
        // may be empty.
        lastProblem = entry.problem;
        if (!entry.data)
            SetLastError(entry.error);
        // Because the reading is shared, it stays alive for this caller even after a later reload
        // replaces the cache entry.
        return entry.data;
    }

    /// Locks the hive, reads it afresh, lets `change` alter it and replaces the file when it did.
    bool write(const std::string& hiveFile, Hive hive, const std::function<Outcome(HiveData&, std::string&)>& change) {
        // A hive that is a symbolic link is replaced where it really lies, and the link kept.
        const std::string file = ResolveLinks(hiveFile);
        std::string problem;
        // The lock lives until write returns, so it covers the fresh load, the change and the
        // replacement.
        const auto writeLock = HiveWriteLock::acquire(file, problem);
        if (!writeLock)
            return failed(problem);
        // The change works on a reading taken under the lock, not on the cache, so changes another
        // process made since the last read are kept.
        HiveLoad load = LoadHiveFile(file, hive);
        if (!load.ok)
            return failed(load.problem);
        switch (change(load.data, problem)) {
        case Outcome::Unchanged:
            // Nothing changed, so the file is not rewritten and the call still succeeds.
            return succeeded();
        case Outcome::NotFound:
            SetLastError(kErrorFileNotFound);
            // Not-found carries only the last error; it clears lastProblem.
            return failed({});
        case Outcome::Refused:
            return failed(problem);
        case Outcome::Changed:
            break;
        }
        const std::string text = *WriteHive(load.data);
        if (!ReplaceHiveFile(file, text, load.stamp, problem))
            return failed(problem);
        const std::lock_guard lock(mutex);
        // The entry keeps the stamp taken at load, so a later read reloads whenever the replaced
        // file's stamp differs from it.
        remember(Index(hive), std::move(load));
        lastProblem.clear();
        return true;
    }

    // Sets no last error itself; each caller sets one beforehand where one is wanted.
    bool failed(std::string problem) {
        const std::lock_guard lock(mutex);
        lastProblem = std::move(problem);
        return false;
    }

    bool succeeded() {
        const std::lock_guard lock(mutex);
        lastProblem.clear();
        return true;
    }
};

namespace {

/// Refuses a key path or value name that the hive cannot hold, saying why.
bool Refuse(std::string_view what, std::string_view name, const std::string& why, std::string& problem) {
    // An empty reason means the name is acceptable, and neither the problem nor the last error is
    // touched.
    if (why.empty())
        return false;
    problem = std::string(what) + " \"" + std::string(name) + "\": " + why;
    SetLastError(kErrorInvalidName);
    return true;
}

} // namespace

// The files are kept in Index order, machine hive first.
SettingsStore::SettingsStore(std::string machineHiveFile, std::string userHiveFile)
    : m_files{std::move(machineHiveFile), std::move(userHiveFile)}, m_impl(std::make_unique<Impl>()) {}

SettingsStore::~SettingsStore() = default;

std::optional<SettingValue> SettingsStore::get(Hive hive, std::string_view key, std::string_view name) const {
    const auto data = m_impl->read(hiveFile(hive), hive);
    if (!data)
        return std::nullopt;
    // Key and name are matched in UTF-8, the form the hive data holds.
    const HiveData::Value* value = data->findValue(Cp1252ToUtf8(key), Cp1252ToUtf8(name));
    if (value == nullptr) {
        SetLastError(kErrorFileNotFound);
        return std::nullopt;
    }
    return ReadStoredForm(value->data);
}

std::optional<std::string> SettingsStore::getString(Hive hive, std::string_view key, std::string_view name) const {
    // When get fails, it has already set the last error.
    auto value = get(hive, key, name);
    if (!value)
        return std::nullopt;
    // An ExpandString comes back with its environment references expanded; any type other than
    // String fails with invalid parameter.
    if (value->type == SettingValue::Type::ExpandString)
        return ExpandEnvironmentStrings(value->text);
    if (value->type != SettingValue::Type::String) {
        SetLastError(kErrorInvalidParameter);
        return std::nullopt;
    }
    return std::move(value->text);
}

std::optional<uint32_t> SettingsStore::getNumber(Hive hive, std::string_view key, std::string_view name) const {
    const auto value = get(hive, key, name);
    if (!value)
        return std::nullopt;
    if (value->type != SettingValue::Type::Dword) {
        SetLastError(kErrorInvalidParameter);
        return std::nullopt;
    }
    return value->number;
}

bool SettingsStore::setValue(Hive hive, std::string_view key, std::string_view name, const SettingValue& value) {
    // The checks run inside the locked write on the fresh reading, so a refused name writes
    // nothing; a value that data.setValue reports as unchanged leaves the file untouched.
    return m_impl->write(hiveFile(hive), hive, [&](HiveData& data, std::string& problem) {
        const std::string utf8Key = Cp1252ToUtf8(key);
        const std::string utf8Name = Cp1252ToUtf8(name);
        if (Refuse("key", utf8Key, HiveData::keyPathProblem(utf8Key), problem) ||
            Refuse("value", utf8Name, HiveData::valueNameProblem(utf8Name), problem))
            return Outcome::Refused;
        return data.setValue(utf8Key, utf8Name, StoredForm(value)) ? Outcome::Changed : Outcome::Unchanged;
    });
}

bool SettingsStore::setString(Hive hive, std::string_view key, std::string_view name, std::string_view text) {
    SettingValue value;
    value.text = text;
    return setValue(hive, key, name, value);
}

bool SettingsStore::setNumber(Hive hive, std::string_view key, std::string_view name, uint32_t number) {
    SettingValue value;
    value.type = SettingValue::Type::Dword;
    value.number = number;
    return setValue(hive, key, name, value);
}

bool SettingsStore::deleteValue(Hive hive, std::string_view key, std::string_view name) {
    return m_impl->write(hiveFile(hive), hive, [&](HiveData& data, std::string&) {
        // Deleting a value that is not there fails with not-found; it is not treated as already
        // done.
        return data.deleteValue(Cp1252ToUtf8(key), Cp1252ToUtf8(name)) ? Outcome::Changed : Outcome::NotFound;
    });
}

bool SettingsStore::deleteKey(Hive hive, std::string_view key) {
    return m_impl->write(hiveFile(hive), hive, [&](HiveData& data, std::string&) {
        return data.deleteKey(Cp1252ToUtf8(key)) ? Outcome::Changed : Outcome::NotFound;
    });
}

bool SettingsStore::createKey(Hive hive, std::string_view key) {
    return m_impl->write(hiveFile(hive), hive, [&](HiveData& data, std::string& problem) {
        const std::string utf8Key = Cp1252ToUtf8(key);
        if (Refuse("key", utf8Key, HiveData::keyPathProblem(utf8Key), problem))
            return Outcome::Refused;
        // A key that already exists counts as success and the file is not rewritten.
        if (data.hasKey(utf8Key))
            return Outcome::Unchanged;
        data.createKey(utf8Key);
        return Outcome::Changed;
    });
}

bool SettingsStore::keyExists(Hive hive, std::string_view key) const {
    const auto data = m_impl->read(hiveFile(hive), hive);
    // An unreadable hive reports the key as missing.
    return data && data->hasKey(Cp1252ToUtf8(key));
}

std::vector<std::string> SettingsStore::valueNames(Hive hive, std::string_view key) const {
    const auto data = m_impl->read(hiveFile(hive), hive);
    // An unreadable hive gives an empty list, which only the last error tells apart from an empty
    // key.
    return data ? ToCp1252(data->valueNames(Cp1252ToUtf8(key))) : std::vector<std::string>{};
}

std::vector<std::string> SettingsStore::subKeys(Hive hive, std::string_view key) const {
    const auto data = m_impl->read(hiveFile(hive), hive);
    return data ? ToCp1252(data->subKeys(Cp1252ToUtf8(key))) : std::vector<std::string>{};
}

std::optional<std::string> SettingsStore::exportKey(Hive hive, std::string_view key, std::string_view lineEnd) const {
    const auto data = m_impl->read(hiveFile(hive), hive);
    if (!data)
        return std::nullopt;
    auto text = WriteHive(*data, Cp1252ToUtf8(key), HiveTextForm{RootName(hive), lineEnd});
    // A null text means the key is not in the hive.
    if (!text)
        SetLastError(kErrorFileNotFound);
    return text;
}

bool SettingsStore::importText(Hive hive, std::string_view text, std::string_view sourceName) {
    return m_impl->write(hiveFile(hive), hive, [&](HiveData& data, std::string& problem) {
        // `data` is this write's own reading of the hive: a refused import is simply never written.
        HiveProblem where;
        // ParseHive adds the text to the data just read; when it refuses, that data is dropped and
        // nothing is written.
        if (!ParseHive(text, data, where, hive)) {
            problem = Located(sourceName, where);
            SetLastError(kErrorInvalidParameter);
            return Outcome::Refused;
        }
        return Outcome::Changed;
    });
}

bool SettingsStore::importFile(std::string_view text, std::optional<Hive> unrooted, std::string_view sourceName,
                               std::vector<std::string>& skipped) {
    // The whole text is checked, and its share of each hive found, before either hive changes.
    HiveImport shares[2];
    // This first pass parses into scratch data, only to check the whole text and count each hive's
    // share.
    for (const Hive hive : {Hive::Machine, Hive::User}) {
        HiveData scratch;
        HiveProblem where;
        if (!ParseImport(text, hive, unrooted, scratch, where, shares[Index(hive)])) {
            SetLastError(kErrorInvalidParameter);
            return m_impl->failed(Located(sourceName, where));
        }
    }
    // Skipped lines come from the machine pass alone, so each is reported once even though the
    // text is parsed once per hive.
    for (const HiveProblem& passed : shares[0].skipped)
        skipped.push_back(Located(sourceName, passed));
    for (const Hive hive : {Hive::Machine, Hive::User}) {
        // A hive the text gives nothing to is neither locked nor rewritten.
        if (shares[Index(hive)].applied == 0)
            continue;
        const bool written = m_impl->write(hiveFile(hive), hive, [&](HiveData& data, std::string& problem) {
            HiveImport share;
            HiveProblem where;
            // The text is parsed again, this time onto the fresh reading taken under the lock; the
            // scratch pass changed nothing on disk.
            if (!ParseImport(text, hive, unrooted, data, where, share)) {
                problem = Located(sourceName, where);
                SetLastError(kErrorInvalidParameter);
                return Outcome::Refused;
            }
            return Outcome::Changed;
        });
        // A failure stops the import, and a hive already written keeps its change.
        if (!written)
            return false;
    }
    return m_impl->succeeded();
}

const std::string& SettingsStore::hiveFile(Hive hive) const {
    return m_files[Index(hive)];
}

std::string SettingsStore::lastProblem() const {
    // The copy is taken under the mutex because reads and writes on other threads replace this
    // text.
    const std::lock_guard lock(m_impl->mutex);
    return m_impl->lastProblem;
}

} // namespace platform
