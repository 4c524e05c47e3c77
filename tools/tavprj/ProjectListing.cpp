// The projects list: one pass over the store's records, each written as it is read. Everything that is
// the same for many rows (a host's fields and project root, user names, states, check-out holders) is
// rendered once in the output form and copied; a row renders only its name, number and entry. The pass
// touches the disk per project only for a link file's target and, when asked, for the lock information
// file of a directory that exists.
#include "CheckoutIndex.h"
#include "Listings.h"
#include "TextForms.h"

#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/NetworkAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "TavCor_FileAccess20/Users.h"

#include <bit>
#include <cstring>
#include <optional>
#include <set>
#include <unordered_map>

namespace {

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

// A host's project root and, when the in-use test needs them, the entries below it.
struct HostRoot {
    bool known = false;
    std::string root;              ///< product path, ends in a backslash
    std::string nativeRoot;        ///< ends in a slash
    std::set<std::string> entries; ///< upper case
};

HostRoot ReadHostRoot(std::string_view host, bool withEntries) {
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

// Locked and moved out come from the record; in use means the CAD program holds the lock information
// file open. Several may hold at once.
std::string State(bool locked, bool movedOut, bool inUse) {
    std::string state;
    auto add = [&state](const char* word) { state.append(state.empty() ? "" : ",").append(word); };
    if (locked)
        add("locked");
    if (movedOut)
        add("moved out");
    if (inUse)
        add("in use");
    return state.empty() ? "normal" : state;
}

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

template <typename Form> class ProjectRows {
public:
    ProjectRows(const std::string& administration, bool testInUse, std::string_view onlyHost, int fd)
        : m_checkouts(administration), m_testInUse(testInUse), m_onlyHost(onlyHost), m_out(fd) {
        m_out.append(Form::kListStart);
        m_firstRowStart.append(Form::kFirstRowStart);
        m_rowStart.append(Form::kRowStart);
        AppendFieldStart<Form>(m_firstRowStart, "name", true);
        AppendFieldStart<Form>(m_rowStart, "name", true);
        AppendFieldStart<Form>(m_numberField, "number", false);
        AppendFieldStart<Form>(m_ownerField, "owner", false);
        AppendFieldStart<Form>(m_membersField, "members", false);
        m_membersField.append(Form::kArrayStart);
        for (unsigned bits = 0; bits < m_states.size(); ++bits) {
            AppendFieldStart<Form>(m_states[bits], "state", false);
            AppendText<Form>(m_states[bits], State(bits & kLocked, bits & kMovedOut, bits & kInUse));
        }
        m_noCheckout = CheckoutFields(nullptr);
        for (const CheckoutListing& listing : m_checkouts.all())
            m_checkoutFields.push_back(CheckoutFields(&listing));
    }

    void write(const PrjView& record, std::string_view entry) {
        Host& host = hostOf(record.host);
        if (!host.selected)
            return;
        if (!host.prepared)
            prepare(host, record.host);
        const uint8_t status = record.status();
        const bool hasPath = host.place.known && !entry.empty();
        bool linked = false;
        bool inUse = false;
        if (hasPath) {
            // A link file stands for the directory it names.
            if (status & kFlagLink) {
                record.copyTo(m_record);
                linked = build_prj_dir(m_record, m_directory) == 0;
            }
            if (m_testInUse && !host.place.entries.empty() && host.place.entries.count(platform::UpperCp1252(entry)))
                inUse = platform::IsFileInUse(
                    platform::JoinPath(linked ? m_directory : host.place.root + std::string(entry), "prjlock.inf"));
        }
        const CheckoutListing* checkout = (status & kFlagMovedOut) ? host.checkout : nullptr;
        if (!checkout && hasPath)
            checkout = m_checkouts.forProjectEntry(entry);

        m_out.append(m_rows++ == 0 ? m_firstRowStart : m_rowStart);
        AppendText<Form>(m_out, Utf8(TrimmedProjectName(record.name), m_scratch));
        m_out.append(m_numberField);
        AppendNumber(m_out, record.number);
        m_out.append(host.fields);
        if (!hasPath) {
            m_out.append(Form::kNull);
        } else if (linked) {
            AppendText<Form>(m_out, platform::ToNativePath(m_directory));
        } else {
            m_out.append(host.pathStart);
            AppendEscaped<Form>(m_out, Utf8(entry, m_scratch));
            m_out.append(Form::kQuote);
        }
        m_out.append(m_ownerField);
        const Piece* owner = nameOf(record.owner);
        m_out.append(owner ? std::string_view(*owner) : Form::kNull);
        writeMembers(record);
        m_out.append(m_states[((status & kFlagLocked) ? kLocked : 0u) | ((status & kFlagMovedOut) ? kMovedOut : 0u) |
                              (inUse ? kInUse : 0u)]);
        m_out.append(checkout ? std::string_view(m_checkoutFields[checkout - m_checkouts.all().data()])
                              : std::string_view(m_noCheckout));
        m_out.append(Form::kRowEnd);
    }

    /// False once a write failed: the rest of the list would be lost.
    bool writable() const { return m_out.ok(); }
    /// Ends the list. False when something could not be written (the reason is in errno).
    bool finish() {
        m_out.append(m_rows == 0 ? Form::kEmptyListEnd : Form::kListEnd);
        return m_out.flush();
    }

private:
    enum StateBits : unsigned { kLocked = 1, kMovedOut = 2, kInUse = 4 };

    // A host's rows: whether it is listed, its root, its fields up to the path's start, its check-out.
    struct Host {
        bool selected = false;
        bool prepared = false;
        HostRoot place;
        Piece fields;    ///< the host field and the path field's start
        Piece pathStart; ///< the start of a path below the host's root
        const CheckoutListing* checkout = nullptr;
    };
    // A user as owner or member, looked up once: the name as a text of the form, nothing when user.cfg
    // has no name for the number.
    struct User {
        bool lookedUp = false;
        std::optional<Piece> name;
    };

    Host& hostOf(std::string_view name) {
        auto found = m_hosts.find(name);
        if (found == m_hosts.end()) {
            found = m_hosts.emplace(std::string(name), Host{}).first;
            found->second.selected = m_onlyHost.empty() || platform::EqualsNoCase(name, m_onlyHost);
        }
        return found->second;
    }

    void prepare(Host& host, std::string_view name) {
        host.prepared = true;
        host.place = ReadHostRoot(name, m_testInUse);
        AppendFieldStart<Form>(host.fields, "host", false);
        AppendText<Form>(host.fields, Utf8(name, m_scratch));
        AppendFieldStart<Form>(host.fields, "path", false);
        host.pathStart.append(Form::kQuote);
        AppendEscaped<Form>(host.pathStart, host.place.nativeRoot);
        host.checkout = m_checkouts.forHost(name);
    }

    /// The name of a user; null for none (0) and for a number user.cfg has no name for.
    const Piece* nameOf(uint32_t number) {
        if (number == 0)
            return nullptr;
        if (number >= m_users.size())
            m_users.resize(number + 1);
        User& user = m_users[number];
        if (!user.lookedUp) {
            user.lookedUp = true;
            const std::string name = platform::Cp1252ToUtf8(lzugnaC(number));
            if (!name.empty())
                AppendText<Form>(user.name.emplace(), name);
        }
        return user.name ? &*user.name : nullptr;
    }

    // Every member with a name but the owner.
    void writeMembers(const PrjView& record) {
        m_out.append(m_membersField);
        bool first = true;
        const std::span<const uint8_t> members = record.members();
        for (size_t byte = 0; byte < members.size(); ++byte)
            for (unsigned bits = members[byte]; bits != 0; bits &= bits - 1) {
                const uint32_t number = static_cast<uint32_t>(8 * byte + std::countr_zero(bits) + 1);
                if (number == record.owner)
                    continue;
                if (const Piece* member = nameOf(number)) {
                    if (!first)
                        m_out.append(',');
                    first = false;
                    m_out.append(*member);
                }
            }
        m_out.append(Form::kArrayEnd);
    }

    Piece CheckoutFields(const CheckoutListing* listing) {
        Piece fields;
        for (const auto& [name, value] : {std::pair{"checkout_user", listing ? &listing->user : nullptr},
                                          std::pair{"checkout_computer", listing ? &listing->computer : nullptr},
                                          std::pair{"checkout_date", listing ? &listing->date : nullptr}}) {
            AppendFieldStart<Form>(fields, name, false);
            if (value)
                AppendText<Form>(fields, *value);
            else
                fields.append(Form::kNull);
        }
        return fields;
    }

    CheckoutIndex m_checkouts;
    bool m_testInUse;
    std::string m_onlyHost; ///< cp1252; empty: every host
    OutputBuffer m_out;
    size_t m_rows = 0;
    Piece m_firstRowStart, m_rowStart, m_numberField, m_ownerField, m_membersField;
    std::array<Piece, 8> m_states; ///< by StateBits
    Piece m_noCheckout;
    std::vector<Piece> m_checkoutFields; ///< by the listing's place in m_checkouts.all()
    std::unordered_map<std::string, Host, StringHash, std::equal_to<>> m_hosts;
    std::vector<User> m_users; ///< by number
    PRJ m_record;
    std::string m_directory;
    std::string m_scratch;
};

template <typename Form> int WriteProjects(const TavprjOptions& options, const std::string& administration,
                                           std::string_view onlyHost, int fd) {
    // The records are written as the store reads them: no list of them is ever built.
    ProjectRows<Form> rows(administration, options.inUse, onlyHost, fd);
    int result = ltbpliC_visitViews(kSlotAdministration, kPrjListAll, nullptr,
                                    [&](const PrjView& record, std::string_view entry) {
                                        rows.write(record, entry);
                                        return rows.writable(); // a closed pipe ends the pass
                                    });
    if (result != 0) {
        ReportFailure(result == -2    ? "no project.dat in " + platform::ToNativePath(administration)
                      : result == -21 ? "project.dat is not an administration file of this version"
                                      : "project.dat cannot be read: " +
                                            platform::Cp1252ToUtf8(platform::ErrorText(platform::GetLastError())));
        return kExitAdministration;
    }
    return rows.finish() ? kExitListed : kExitOutput;
}

} // namespace

int ListProjects(const TavprjOptions& options, const std::string& administration, int fd) {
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
    return options.json ? WriteProjects<JsonForm>(options, administration, host, fd)
                        : WriteProjects<TabForm>(options, administration, host, fd);
}
