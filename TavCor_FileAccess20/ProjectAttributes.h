// Project attributes: an SQLite database "CorvaneProjectDB" in the administration directory, and
// the per-project disk cache files ("AttrCache\n%.7u.cache", lines "name=value") imported into it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

/// The attribute database of a slot's administration directory.
class TC_ProjectAttributes {
public:
    explicit TC_ProjectAttributes(int slot);
    ~TC_ProjectAttributes();
    TC_ProjectAttributes(const TC_ProjectAttributes&) = delete;
    TC_ProjectAttributes& operator=(const TC_ProjectAttributes&) = delete;

    bool isOpen() const { return m_db != nullptr; }
    /// Copies every value of project `from` to project `to`. 0 or -1.
    int copyProjectAttributes(uint32_t from, uint32_t to);
    int deleteAttributesByProject(uint32_t project);
    /// Creates the predefined attributes that are missing: 1 when some were created, 0 none, -1 failure.
    int ensurePreDefinedAttributes();
    /// VACUUM. 0 or -1.
    int compressDatabase();
    int setAttribute(uint32_t project, std::string_view name, std::string_view value);
    std::optional<std::string> attribute(uint32_t project, std::string_view name);
    std::vector<std::pair<std::string, std::string>> attributes(uint32_t project);

private:
    sqlite3* m_db = nullptr;
};

/// The disk caches of the attributes.
class TC_ProjectAttributesCache {
public:
    static TC_ProjectAttributesCache& instance();
    /// The cache file of a project in the administration directory.
    std::string cacheFile(uint32_t project) const;
    /// Imports the project's cache file into the database: the number of values, or -1.
    int importFromDiskCache(uint32_t project, TC_ProjectAttributes& attributes);
};
