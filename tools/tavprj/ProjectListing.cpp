// The projects list: one pass over the store's records. Host roots, existing entries, user names and
// check-out files are worked out once, so the pass does no file access per project except for the
// lock information file of a project directory that exists.
#include "CheckoutIndex.h"
#include "Listings.h"

#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/NetworkAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "TavCor_FileAccess20/Users.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

namespace {

// A host's project root and the entries below it.
struct HostRoot {
    bool known = false;
    std::string root;              ///< product path, ends in a backslash
    std::string nativeRoot;        ///< ends in a slash
    std::set<std::string> entries; ///< upper case
};

// Most texts are plain ASCII and need no conversion; the others are converted into `scratch`.
std::string_view Utf8(std::string_view cp1252, std::string& scratch) {
    for (char c : cp1252)
        if (static_cast<unsigned char>(c) >= 0x80) {
            scratch = platform::Cp1252ToUtf8(cp1252);
            return scratch;
        }
    return cp1252;
}

std::string_view Trimmed(std::string_view name) {
    size_t end = name.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1);
}

HostRoot ReadHostRoot(const std::string& host) {
    HostRoot place;
    if (get_prj_root(host, place.root) != 0)
        return place;
    place.known = true;
    place.nativeRoot = platform::ToNativePath(place.root);
    if (place.nativeRoot.empty() || place.nativeRoot.back() != '/')
        place.nativeRoot += '/';
    platform::FileInfo entry;
    auto search = platform::FileSearch::first(platform::JoinPath(place.root, "*"), entry);
    if (search) {
        do
            place.entries.insert(platform::UpperCp1252(entry.name));
        while (search->next(entry));
    }
    return place;
}

class ProjectRows {
public:
    ProjectRows(const std::string& administration, RowWriter& out) : m_checkouts(administration), m_out(out) {}

    void write(const PRJ& record) {
        HostRoot& place = hostRoot(record.host);
        m_entry.clear();
        bool hasPath = false;
        bool inUse = false;
        if (place.known && make_prj_dir_in(record, place.root, m_entry) == 0) {
            m_entry.erase(0, place.root.size());
            m_path.assign(place.nativeRoot).append(Utf8(m_entry, m_scratch));
            hasPath = true;
            if (!place.entries.empty() && place.entries.count(platform::UpperCp1252(m_entry)))
                inUse = directoryInUse(record, place, m_entry, m_path);
        }
        const CheckoutListing* checkout = checkoutOf(record, m_entry);

        m_out.beginRow();
        m_out.text("name", Utf8(Trimmed(record.name), m_scratch));
        m_out.number("number", record.number);
        m_out.text("host", Utf8(record.host, m_scratch));
        m_out.text("path", hasPath ? std::optional<std::string_view>(m_path) : std::nullopt);
        const std::string* owner = userName(record.owner);
        m_out.text("owner", owner ? std::optional<std::string_view>(*owner) : std::nullopt);
        m_members.clear();
        if (std::any_of(record.members.begin(), record.members.end(), [](uint8_t bits) { return bits != 0; }))
            for (uint32_t user = 1; user <= 8 * record.members.size(); ++user)
                if (user != record.owner && record.isMember(user))
                    if (const std::string* name = userName(user))
                        m_members.push_back(*name);
        m_out.list("members", m_members);
        m_out.text("state", State(record.status(), inUse));
        m_out.text("checkout_user", checkout ? std::optional<std::string_view>(checkout->user) : std::nullopt);
        m_out.text("checkout_computer", checkout ? std::optional<std::string_view>(checkout->computer) : std::nullopt);
        m_out.text("checkout_date", checkout ? std::optional<std::string_view>(checkout->date) : std::nullopt);
        m_out.endRow();
    }

private:
    // Locked and moved out come from the record; in use means the CAD program holds the lock
    // information file open. Several may hold at once.
    std::string_view State(uint8_t status, bool inUse) {
        if (!(status & (kFlagLocked | kFlagMovedOut)) && !inUse)
            return "normal";
        m_state.clear();
        auto add = [this](const char* word) { m_state.append(m_state.empty() ? "" : ",").append(word); };
        if (status & kFlagLocked)
            add("locked");
        if (status & kFlagMovedOut)
            add("moved out");
        if (inUse)
            add("in use");
        return m_state;
    }

    bool directoryInUse(const PRJ& record, const HostRoot& place, const std::string& entry, std::string& path) {
        std::string directory = place.root + entry;
        if (record.status() & kFlagLink) {
            if (build_prj_dir(record, directory) != 0)
                return false;
            path = platform::ToNativePath(directory);
        }
        return platform::IsFileInUse(platform::JoinPath(directory, "prjlock.inf"));
    }

    const CheckoutListing* checkoutOf(const PRJ& record, const std::string& entry) {
        if (record.status() & kFlagMovedOut)
            if (const CheckoutListing* host = m_checkouts.forHost(record.host))
                return host;
        return entry.empty() ? nullptr : m_checkouts.forProjectEntry(entry);
    }

    HostRoot& hostRoot(const std::string& host) {
        auto found = m_hosts.find(host);
        if (found == m_hosts.end())
            found = m_hosts.emplace(host, ReadHostRoot(host)).first;
        return found->second;
    }

    const std::string* userName(uint32_t number) {
        if (number == 0)
            return nullptr;
        auto found = m_users.find(number);
        if (found == m_users.end())
            found = m_users.emplace(number, platform::Cp1252ToUtf8(lzugnaC(number))).first;
        return found->second.empty() ? nullptr : &found->second;
    }

    CheckoutIndex m_checkouts;
    RowWriter& m_out;
    std::map<std::string, HostRoot> m_hosts;
    std::unordered_map<uint32_t, std::string> m_users;
    std::vector<std::string> m_members;
    std::string m_entry;
    std::string m_path;
    std::string m_scratch;
    std::string m_state;
};

} // namespace

int ListProjects(const TavprjOptions& options, const std::string& administration, RowWriter& out) {
    std::string host;
    if (options.host) {
        bool replaced = false;
        host = platform::Utf8ToCp1252(*options.host, &replaced);
        std::string root;
        if (replaced || get_prj_root(host, root) == -19) {
            ReportFailure("no host \"" + *options.host + "\" in the administration");
            return kExitUnknownHost;
        }
    }
    int count = 0;
    std::vector<PRJ> records;
    int result = ltbpliC_new(kSlotAdministration, count, records, kPrjListAll, nullptr);
    if (result != 0) {
        ReportFailure(result == -2    ? "no project.dat in " + platform::ToNativePath(administration)
                      : result == -21 ? "project.dat is not an administration file of this version"
                                      : "project.dat cannot be read: " +
                                            platform::Cp1252ToUtf8(platform::ErrorText(platform::GetLastError())));
        return kExitAdministration;
    }
    ProjectRows rows(administration, out);
    for (const PRJ& record : records)
        if (host.empty() || platform::EqualsNoCase(record.host, host))
            rows.write(record);
    return kExitListed;
}
