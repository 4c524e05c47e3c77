// The projects list: one pass over the store's records, each written as it is read. Host roots, user
// names and check-out files are worked out once; the pass touches the disk per project only for a
// link file's target and, when asked, for the lock information file of a directory that exists.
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

#include <cstring>
#include <set>
#include <unordered_map>

namespace {

// A host's project root and, when the in-use test needs them, the entries below it.
struct HostRoot {
    bool known = false;
    std::string root;              ///< product path, ends in a backslash
    std::string nativeRoot;        ///< ends in a slash
    std::set<std::string> entries; ///< upper case
};

// Whether no byte of a text has its high bit set: words at a time, the last bytes as the last word.
bool IsAscii(std::string_view text) {
    const char* in = text.data();
    const size_t size = text.size();
    if (size < 8) {
        unsigned char high = 0;
        for (char c : text)
            high |= static_cast<unsigned char>(c);
        return (high & 0x80u) == 0;
    }
    uint64_t high = 0;
    uint64_t word;
    for (size_t at = 0; at + 8 <= size; at += 8) {
        std::memcpy(&word, in + at, sizeof word);
        high |= word;
    }
    std::memcpy(&word, in + size - 8, sizeof word);
    return ((high | word) & 0x8080808080808080ULL) == 0;
}

// Most texts are plain ASCII and need no conversion; the others are converted into `scratch`.
std::string_view Utf8(std::string_view cp1252, std::string& scratch) {
    if (IsAscii(cp1252))
        return cp1252;
    scratch = platform::Cp1252ToUtf8(cp1252);
    return scratch;
}

HostRoot ReadHostRoot(const std::string& host, bool withEntries) {
    HostRoot place;
    if (get_prj_root(host, place.root) != 0)
        return place;
    place.known = true;
    place.nativeRoot = platform::ToNativePath(place.root);
    if (place.nativeRoot.empty() || place.nativeRoot.back() != '/')
        place.nativeRoot += '/';
    if (!withEntries)
        return place;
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
    ProjectRows(const std::string& administration, bool testInUse, RowWriter& out)
        : m_checkouts(administration), m_testInUse(testInUse), m_out(out) {}

    void write(const PRJ& record) {
        HostRoot& place = hostRoot(record.host);
        m_entry.clear();
        bool hasPath = false;
        bool inUse = false;
        if (place.known && make_prj_dir_in(record, place.root, m_entry) == 0) {
            hasPath = true;
            // A link file stands for the directory it names.
            const bool linked = (record.status() & kFlagLink) && build_prj_dir(record, m_directory) == 0;
            const std::string_view entry = std::string_view(m_entry).substr(place.root.size());
            if (m_testInUse && !place.entries.empty() && place.entries.count(platform::UpperCp1252(entry)))
                inUse = platform::IsFileInUse(platform::JoinPath(linked ? m_directory : m_entry, "prjlock.inf"));
            if (linked)
                m_path = platform::ToNativePath(m_directory);
            else
                m_path.assign(place.nativeRoot).append(Utf8(entry, m_scratch));
            m_entry.erase(0, place.root.size());
        }
        const CheckoutListing* checkout = checkoutOf(record, m_entry);

        m_out.beginRow();
        m_out.text("name", Utf8(TrimmedProjectName(record.name), m_scratch));
        m_out.number("number", record.number);
        m_out.text("host", Utf8(record.host, m_scratch));
        m_out.text("path", hasPath ? std::optional<std::string_view>(m_path) : std::nullopt);
        const std::string* owner = userName(record.owner);
        m_out.text("owner", owner ? std::optional<std::string_view>(*owner) : std::nullopt);
        m_members.clear();
        for (size_t byte = 0; byte < record.members.size(); ++byte)
            for (unsigned bits = record.members[byte], bit = 0; bits != 0; bits >>= 1, ++bit) {
                const uint32_t user = static_cast<uint32_t>(8 * byte + bit + 1);
                if ((bits & 1) && user != record.owner)
                    if (const std::string* name = userName(user))
                        m_members.push_back(*name);
            }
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

    const CheckoutListing* checkoutOf(const PRJ& record, const std::string& entry) {
        if (record.status() & kFlagMovedOut)
            if (const CheckoutListing* host = m_checkouts.forHost(record.host))
                return host;
        return entry.empty() ? nullptr : m_checkouts.forProjectEntry(entry);
    }

    HostRoot& hostRoot(const std::string& host) {
        auto found = m_hosts.find(host);
        if (found == m_hosts.end())
            found = m_hosts.emplace(host, ReadHostRoot(host, m_testInUse)).first;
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
    bool m_testInUse;
    RowWriter& m_out;
    std::unordered_map<std::string, HostRoot> m_hosts;
    std::unordered_map<uint32_t, std::string> m_users;
    std::vector<std::string_view> m_members; ///< names kept by m_users
    std::string m_entry;
    std::string m_directory;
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
    // The records are written as the store reads them: no list of them is ever built.
    ProjectRows rows(administration, options.inUse, out);
    int result = ltbpliC_visit(kSlotAdministration, kPrjListAll, nullptr, [&](const PRJ& record) {
        if (host.empty() || platform::EqualsNoCase(record.host, host))
            rows.write(record);
        return out.writable(); // a closed pipe ends the pass
    });
    if (result != 0) {
        ReportFailure(result == -2    ? "no project.dat in " + platform::ToNativePath(administration)
                      : result == -21 ? "project.dat is not an administration file of this version"
                                      : "project.dat cannot be read: " +
                                            platform::Cp1252ToUtf8(platform::ErrorText(platform::GetLastError())));
        return kExitAdministration;
    }
    return kExitListed;
}
