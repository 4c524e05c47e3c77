// The project attribute database (SQLite, rollback journal, busy timeout) and its disk caches.
#include "TavCor_FileAccess20/ProjectAttributes.h"

#include "AdminText.h"
#include "TavCor_FileAccess20/AdminLines.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "platform/FileSystem.h"
#include "platform/ProductPath.h"

#include <cstdio>
#include <sqlite3.h>

namespace {

// Keeps named text attributes per project number in an SQLite database in a slot's administration
// folder, and imports them from per-project cache text files. The constructor opens or creates the
// database, sets a busy timeout so a locked database is waited on, and applies the schema. The
// schema keeps attribute names unique ignoring case and allows one value per (project, attribute).
// Each method prepares its own Statement. When opening failed, m_db stays null and every statement
// step reports an error, so methods return -1 or find nothing. The cache singleton maps a project
// number to a cache file and feeds that file's name=value lines into setAttribute.
constexpr int kBusyTimeoutMs = 10000;

// Attributes every installation offers, whether or not a project uses them.
constexpr const char* kPredefined[] = {"Customer", "Description", "Project manager", "Order number", "Site"};

// The tables are created only when missing, so opening an existing database keeps its data. The
// journal mode is set on every open.
const char* const kSchema = "PRAGMA journal_mode=DELETE;"
                            "CREATE TABLE IF NOT EXISTS attribute(id INTEGER PRIMARY KEY, name TEXT NOT NULL "
                            "UNIQUE COLLATE NOCASE, predefined INTEGER NOT NULL DEFAULT 0);"
                            "CREATE TABLE IF NOT EXISTS value(project INTEGER NOT NULL, attribute INTEGER NOT NULL "
                            "REFERENCES attribute(id), text TEXT NOT NULL, PRIMARY KEY(project, attribute));";

// One prepared statement, finalised with the scope.
class Statement {
public:
    // With a null db, or a failed prepare, m_statement stays null, and step then reports
    // SQLITE_ERROR.
    Statement(sqlite3* db, const char* sql) {
        if (db)
            sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    bool ok() const { return m_statement != nullptr; }
    Statement& bind(int index, int64_t value) {
        sqlite3_bind_int64(m_statement, index, value);
        return *this;
    }
    Statement& bind(int index, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, because the viewed characters need not
        // outlive the bind.
        sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    int step() { return m_statement ? sqlite3_step(m_statement) : SQLITE_ERROR; }
    bool run() { return step() == SQLITE_DONE; }
    std::string text(int column) const {
        const unsigned char* value = sqlite3_column_text(m_statement, column);
        // An SQL NULL or a missing column reads as an empty string.
        return value ? reinterpret_cast<const char*>(value) : "";
    }

private:
    sqlite3_stmt* m_statement = nullptr;
};

bool Execute(sqlite3* db, const char* sql) {
    return db && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

TC_ProjectAttributes::TC_ProjectAttributes(int slot) {
    std::string path;
    if (lffnamC(slot, "CorvaneProjectDB", path) != 0)
        return;
    // The database lies in the shared administration folder, and SQLite follows a link to its target:
    // a link planted at the name would have every workstation write its tables into another database.
    if (platform::IsSymbolicLink(path))
        return;
    // On any failure in opening, setting the timeout or applying the schema, the handle is closed
    // and m_db is left null, so the object behaves as not open.
    if (sqlite3_open_v2(platform::ToNativePath(path).c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK ||
        sqlite3_busy_timeout(m_db, kBusyTimeoutMs) != SQLITE_OK || !Execute(m_db, kSchema)) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

TC_ProjectAttributes::~TC_ProjectAttributes() {
    sqlite3_close(m_db);
}

int TC_ProjectAttributes::copyProjectAttributes(uint32_t from, uint32_t to) {
    // Copying a project onto itself succeeds without touching the database.
    if (from == to)
        return 0;
    Statement copy(m_db, "INSERT OR REPLACE INTO value(project, attribute, text) "
                         "SELECT ?2, attribute, text FROM value WHERE project = ?1");
    return copy.bind(1, from).bind(2, to).run() ? 0 : -1;
}

int TC_ProjectAttributes::deleteAttributesByProject(uint32_t project) {
    Statement erase(m_db, "DELETE FROM value WHERE project = ?1");
    return erase.bind(1, project).run() ? 0 : -1;
}

int TC_ProjectAttributes::ensurePreDefinedAttributes() {
    int created = 0;
    for (const char* name : kPredefined) {
        Statement insert(m_db, "INSERT OR IGNORE INTO attribute(name, predefined) VALUES(?1, 1)");
        if (!insert.bind(1, name).run())
            return -1;
        // sqlite3_changes is 1 only when a name was new, so the result is 1 if at least one
        // predefined attribute was added and 0 if all already existed.
        created += sqlite3_changes(m_db);
    }
    return created > 0 ? 1 : 0;
}

int TC_ProjectAttributes::compressDatabase() {
    return Execute(m_db, "VACUUM") ? 0 : -1;
}

int TC_ProjectAttributes::setAttribute(uint32_t project, std::string_view name, std::string_view value) {
    // The name is first ensured in the attribute table, so setting an unknown attribute creates
    // it. The lookup uses the column's NOCASE collation, so "site" sets the value of "Site".
    Statement attribute(m_db, "INSERT OR IGNORE INTO attribute(name) VALUES(?1)");
    Statement set(m_db, "INSERT OR REPLACE INTO value(project, attribute, text) "
                        "SELECT ?1, id, ?3 FROM attribute WHERE name = ?2");
    return attribute.bind(1, name).run() && set.bind(1, project).bind(2, name).bind(3, value).run() ? 0 : -1;
}

std::optional<std::string> TC_ProjectAttributes::attribute(uint32_t project, std::string_view name) {
    Statement get(m_db, "SELECT v.text FROM value v JOIN attribute a ON a.id = v.attribute "
                        "WHERE v.project = ?1 AND a.name = ?2");
    // Returns the first row only; the unique name and the primary key allow at most one.
    if (get.bind(1, project).bind(2, name).step() != SQLITE_ROW)
        return std::nullopt;
    return get.text(0);
}

std::vector<std::pair<std::string, std::string>> TC_ProjectAttributes::attributes(uint32_t project) {
    std::vector<std::pair<std::string, std::string>> values;
    Statement all(m_db, "SELECT a.name, v.text FROM value v JOIN attribute a ON a.id = v.attribute "
                        "WHERE v.project = ?1 ORDER BY a.name");
    all.bind(1, project);
    while (all.step() == SQLITE_ROW)
        values.emplace_back(all.text(0), all.text(1));
    return values;
}

TC_ProjectAttributesCache& TC_ProjectAttributesCache::instance() {
    static TC_ProjectAttributesCache cache;
    return cache;
}

std::string TC_ProjectAttributesCache::cacheFile(uint32_t project) const {
    char name[32];
    // The number is reduced modulo 10000000 to fit seven digits. Example: project 12345 gives the
    // name AttrCache\n0012345.cache in the administration slot.
    std::snprintf(name, sizeof name, "AttrCache\\n%07u.cache", project % 10000000);
    return lffnamC_new(kSlotAdministration, name);
}

int TC_ProjectAttributesCache::importFromDiskCache(uint32_t project, TC_ProjectAttributes& attributes) {
    if (!attributes.isOpen())
        return -1;
    std::string path = cacheFile(project);
    auto text = path.empty() ? std::nullopt : store::ReadTextFile(path);
    // A missing cache file, or a path that cannot be resolved, is not an error: nothing is
    // imported and the result is 0.
    if (!text)
        return 0; // no cache: nothing to import
    int imported = 0;
    for (std::string_view line : AdminFileLines(*text)) {
        size_t equals = line.find('=');
        // Lines without '=' or with an empty name are skipped, while an empty value is kept. The
        // first failing set stops the import with -1, and earlier lines stay applied.
        if (equals == 0 || equals == std::string_view::npos)
            continue;
        if (attributes.setAttribute(project, line.substr(0, equals), line.substr(equals + 1)) != 0)
            return -1;
        ++imported;
    }
    return imported;
}
