// The projects list: one pass over the store's records, each written as it is read. Everything that is
// the same for many rows (a host's fields and project root, user names, states, check-out holders) is
// rendered once in the output form and copied; a row renders only its name, number and entry. The pass
// touches the disk per project only for a link file's target and, when asked, for the lock information
// file of a directory that exists.
#include "CheckoutIndex.h"
#include "Listings.h"
#include "TextForms.h"
#include "TextHash.h"

#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/NetworkAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "TavCor_FileAccess20/Users.h"

#include <algorithm>
#include <bit>
#include <charconv>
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

// A Windows-1252 text escaped in the form, without quotes: the rare name that is not plain ASCII, which
// a row copies as it is.
template <typename Form>
[[gnu::noinline]] void AppendCp1252Converted(OutputBuffer& out, std::string_view cp1252, std::string& scratch) {
    AppendEscaped<Form>(out, Utf8(cp1252, scratch));
}

// A number below 100,000,000 from its eight digits (EightDigitText on a little-endian machine),
// without its leading zeros, written at `at` (room for eight bytes): the word is shifted and stored at
// once, in the row's code. Where it ends.
[[gnu::always_inline]] inline char* WriteDigits(char* at, uint64_t digits) {
    // The first digit that is not a zero; the last digit stays for the number 0.
    const size_t leading =
        std::min<size_t>(7, static_cast<size_t>(std::countr_zero(digits ^ 0x3030303030303030ULL)) / 8);
    digits >>= 8 * leading;
    std::memcpy(at, &digits, sizeof digits);
    return at + sizeof digits - leading;
}

/// The most bytes WriteProjectNumber writes.
constexpr size_t kNumberRoom = 10;

char* WriteProjectNumber(char* at, uint32_t number) {
    if (number > 99999999 || std::endian::native != std::endian::little) [[unlikely]]
        return std::to_chars(at, at + kNumberRoom, number).ptr;
    return WriteDigits(at, EightDigitText(number));
}

// A host name of a record, at most 16 bytes, as its length and two words that hold every byte of it
// (overlapping loads, as short keys are read for hashing): compared and hashed without a call.
struct HostKey {
    uint64_t words[2] = {0, 0};
    size_t size = 0;
    bool operator==(const HostKey&) const = default;
};

std::optional<HostKey> KeyOf(std::string_view name) {
    const char* in = name.data();
    const size_t size = name.size();
    HostKey key;
    key.size = size;
    if (size > 16)
        return std::nullopt;
    if (size >= 8) {
        std::memcpy(&key.words[0], in, 8);
        std::memcpy(&key.words[1], in + size - 8, 8);
    } else if (size >= 4) {
        uint32_t first, last;
        std::memcpy(&first, in, 4);
        std::memcpy(&last, in + size - 4, 4);
        key.words[0] = first | uint64_t{last} << 32;
    } else if (size > 0) {
        key.words[0] = static_cast<unsigned char>(in[0]) | static_cast<unsigned char>(in[size / 2]) << 8 |
                       static_cast<unsigned char>(in[size - 1]) << 16;
    }
    return key;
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

template <typename Form> class ProjectRows {
public:
    ProjectRows(const std::string& administration, bool testInUse, std::string_view onlyHost, int fd)
        : m_checkouts(administration), m_testInUse(testInUse), m_onlyHost(onlyHost), m_out(fd) {
        m_out.append(Form::kListStart);
        // Each piece ends where a text of the row goes on: the name, the number, the path, the members.
        for (Piece* start : {&m_firstRowStart, &m_rowStart}) {
            start->append(start == &m_firstRowStart ? Form::kFirstRowStart : Form::kRowStart);
            AppendFieldStart<Form>(*start, "name", true);
            start->append(Form::kQuote);
        }
        m_numberField.append(Form::kQuote);
        AppendFieldStart<Form>(m_numberField, "number", false);
        m_noOwner = OwnerFields(nullptr);
        const Piece noCheckout = CheckoutFields(nullptr);
        for (unsigned bits = 0; bits < m_states.size(); ++bits) {
            m_states[bits].append(Form::kArrayEnd);
            AppendFieldStart<Form>(m_states[bits], "state", false);
            AppendText<Form>(m_states[bits], State(bits & kLocked, bits & kMovedOut, bits & kInUse));
            m_statesToEnd[bits] = m_states[bits];
            m_statesToEnd[bits].append(noCheckout);
        }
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

        // The entry is "n", the number's seven digits and ".prj", or the name and ".prj": as plain as the
        // name. The digits of an entry by number are the number's, taken as one word.
        const bool plainName = Form::IsPlainAscii(record.trimmedName);
        const bool plainEntry = !(status & kFlagByName) || plainName;
        const bool numberEntry =
            std::endian::native == std::endian::little && !(status & kFlagByName) && entry.size() == 12;
        uint64_t numberWord = 0; ///< "n" and the seven digits
        if (numberEntry)
            std::memcpy(&numberWord, entry.data(), sizeof numberWord);
        const unsigned state = ((status & kFlagLocked) ? kLocked : 0u) | ((status & kFlagMovedOut) ? kMovedOut : 0u) |
                               (inUse ? kInUse : 0u);
        const std::string_view tail = checkout ? std::string_view() : tailOf(record, state);
        const std::string_view rowStart = m_rows++ == 0 ? m_firstRowStart : m_rowStart;
        const std::string_view hostFields = !hasPath ? host.fieldsToNull : linked ? host.fields : host.fieldsToRoot;

        // A row's pieces are copied into room taken once for all of them; a text that needs escaping or
        // converting goes through the buffer, and the room is taken again behind it.
        const size_t room = rowStart.size() + record.trimmedName.size() + std::string_view(m_numberField).size() +
                            kNumberRoom + hostFields.size() + entry.size() + 4 + Form::kQuote.size() + tail.size();
        char* at = m_out.room(room);
        at = CopyPiece(at, rowStart);
        if (plainName) [[likely]] {
            at = CopyPiece(at, record.trimmedName);
        } else {
            m_out.commit(at);
            AppendCp1252Converted<Form>(m_out, record.trimmedName, m_scratch);
            at = m_out.room(room);
        }
        at = CopyPiece(at, m_numberField);
        at =
            numberEntry ? WriteDigits(at, (numberWord & ~uint64_t{0xFF}) | '0') : WriteProjectNumber(at, record.number);
        at = CopyPiece(at, hostFields);
        if (linked) {
            m_out.commit(at);
            AppendText<Form>(m_out, platform::ToNativePath(m_directory));
            at = m_out.room(room);
        } else if (hasPath) {
            if (numberEntry) {
                std::memcpy(at, &numberWord, sizeof numberWord);
                std::memcpy(at + sizeof numberWord, ".prj", 4);
                at += sizeof numberWord + 4;
            } else if (plainEntry) {
                at = CopyPiece(at, entry);
            } else {
                m_out.commit(at);
                AppendCp1252Converted<Form>(m_out, entry, m_scratch);
                at = m_out.room(room);
            }
            at = CopyPiece(at, Form::kQuote);
        }
        if (checkout) {
            m_out.commit(at);
            writeOwnerAndMembers(m_out, record);
            m_out.append(m_states[state]);
            m_out.append(m_checkoutFields[static_cast<size_t>(checkout - m_checkouts.all().data())]);
        } else {
            m_out.commit(CopyPiece(at, tail));
        }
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

    // A host's rows: whether it is listed, its root, its fields up to the path, its check-out.
    struct Host {
        bool selected = false;
        bool prepared = false;
        HostRoot place;
        Piece fields;       ///< the host field and the path field's start
        Piece fieldsToRoot; ///< the same and a path's start: the host's project root
        Piece fieldsToNull; ///< the same and no path
        const CheckoutListing* checkout = nullptr;
    };
    // A user with a name in user.cfg, looked up once: the name as a text of the form, and the fields
    // that start with the user as owner.
    struct User {
        Piece name;
        Piece asOwner;
    };

    // The hosts seen so far. A record's host is found in a small open-addressed table in front of the map
    // (a site has a few dozen hosts): no division, no call.
    Host& hostOf(std::string_view name) {
        const std::optional<HostKey> key = KeyOf(name);
        RecentHost* free = nullptr;
        if (key) {
            const uint64_t mixed = (key->words[0] ^ key->words[1] * 0x9E3779B97F4A7C15ULL) * 0xBF58476D1CE4E5B9ULL;
            for (size_t at = mixed >> 56;; at = (at + 1) % m_recentHosts.size()) {
                RecentHost& recent = m_recentHosts[at];
                if (!recent.host) {
                    free = &recent;
                    break;
                }
                if (recent.key == *key)
                    return *recent.host;
            }
        }
        auto found = m_hosts.find(name);
        if (found == m_hosts.end()) {
            found = m_hosts.emplace(std::string(name), Host{}).first;
            found->second.selected = m_onlyHost.empty() || platform::EqualsNoCase(name, m_onlyHost);
        }
        if (free && m_hosts.size() < m_recentHosts.size() / 2) // half full at most: a free slot ends every probe
            *free = {*key, &found->second};
        return found->second;
    }

    void prepare(Host& host, std::string_view name) {
        host.prepared = true;
        host.place = ReadHostRoot(name, m_testInUse);
        AppendFieldStart<Form>(host.fields, "host", false);
        AppendText<Form>(host.fields, Utf8(name, m_scratch));
        AppendFieldStart<Form>(host.fields, "path", false);
        host.fieldsToRoot = host.fields;
        host.fieldsToRoot.append(Form::kQuote);
        AppendEscaped<Form>(host.fieldsToRoot, host.place.nativeRoot);
        host.fieldsToNull = host.fields;
        host.fieldsToNull.append(Form::kNull);
        host.checkout = m_checkouts.forHost(name);
    }

    /// A user; null for none (0) and for a number user.cfg has no name for.
    const User* userOf(uint32_t number) {
        if (number < m_users.size() && m_users[number]) [[likely]]
            return *m_users[number] ? &**m_users[number] : nullptr;
        return lookUpUser(number);
    }

    [[gnu::noinline]] const User* lookUpUser(uint32_t number) {
        if (number >= m_users.size())
            m_users.resize(number + 1);
        std::optional<std::optional<User>>& user = m_users[number];
        user.emplace();
        const std::string name = number == 0 ? std::string() : platform::Cp1252ToUtf8(lzugnaC(number));
        if (!name.empty()) {
            User& known = user->emplace();
            AppendText<Form>(known.name, name);
            known.asOwner = OwnerFields(&known.name);
        }
        return *user ? &**user : nullptr;
    }

    // The owner field and the members field up to its first member.
    Piece OwnerFields(const Piece* name) {
        Piece fields;
        AppendFieldStart<Form>(fields, "owner", false);
        fields.append(name ? std::string_view(*name) : Form::kNull);
        AppendFieldStart<Form>(fields, "members", false);
        fields.append(Form::kArrayStart);
        return fields;
    }

    // A row's fields from the owner to its end when no check-out holds it. Few owners, member sets and
    // states make up most rows: each such tail is rendered once and kept in a small table.
    std::string_view tailOf(const PrjView& record, unsigned state) {
        if (record.memberCount > sizeof(uint64_t)) [[unlikely]] {
            m_tailScratch = Piece();
            renderTail(m_tailScratch, record, state);
            return m_tailScratch;
        }
        // Four bytes a user container: copied as such, without a call.
        uint64_t members = 0;
        if (record.memberCount >= 4)
            std::memcpy(&members, record.memberBytes.data(), 4);
        if (record.memberCount == 8)
            std::memcpy(reinterpret_cast<char*>(&members) + 4, record.memberBytes.data() + 4, 4);
        const uint64_t mixed = (members ^ (uint64_t{record.owner} << 3 | state)) * 0x9E3779B97F4A7C15ULL;
        Tail& tail = m_tails[mixed >> (64 - kTailBits)];
        if (!tail.text || tail.owner != record.owner || tail.members != members || tail.state != state) [[unlikely]] {
            tail.owner = record.owner;
            tail.members = members;
            tail.state = state;
            tail.text.emplace();
            renderTail(*tail.text, record, state);
        }
        return *tail.text;
    }

    void renderTail(Piece& tail, const PrjView& record, unsigned state) {
        writeOwnerAndMembers(tail, record);
        tail.append(m_statesToEnd[state]);
    }

    template <typename Out> void writeOwnerAndMembers(Out& out, const PrjView& record) {
        const User* owner = userOf(record.owner);
        out.append(owner ? owner->asOwner : m_noOwner);
        writeMembers(out, record);
    }

    // Every member with a name but the owner.
    template <typename Out> void writeMembers(Out& out, const PrjView& record) {
        bool first = true;
        const std::span<const uint8_t> members = record.members();
        for (size_t byte = 0; byte < members.size(); ++byte)
            for (unsigned bits = members[byte]; bits != 0; bits &= bits - 1) {
                const uint32_t number = static_cast<uint32_t>(8 * byte + std::countr_zero(bits) + 1);
                if (number == record.owner)
                    continue;
                if (const User* member = userOf(number)) {
                    if (!first)
                        out.append(",");
                    first = false;
                    out.append(member->name);
                }
            }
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
        fields.append(Form::kRowEnd);
        return fields;
    }

    CheckoutIndex m_checkouts;
    bool m_testInUse;
    std::string m_onlyHost; ///< cp1252; empty: every host
    OutputBuffer m_out;
    size_t m_rows = 0;
    Piece m_firstRowStart, m_rowStart, m_numberField, m_noOwner;
    std::array<Piece, 8> m_states;       ///< by StateBits; they end the members field
    std::array<Piece, 8> m_statesToEnd;  ///< the same, no check-out and the row's end
    std::vector<Piece> m_checkoutFields; ///< by the listing's place in m_checkouts.all(), to the row's end
    std::unordered_map<std::string, Host, TextHash, std::equal_to<>> m_hosts;
    struct RecentHost {
        HostKey key;
        Host* host = nullptr; ///< kept by m_hosts
    };
    std::array<RecentHost, 256> m_recentHosts;
    std::vector<std::optional<std::optional<User>>> m_users; ///< by number: not looked up yet, no name, a name
    // A rendered tail: the owner, the member bytes (up to eight) and the state it was rendered for.
    struct Tail {
        uint32_t owner = 0;
        uint64_t members = 0;
        unsigned state = 0;
        std::optional<Piece> text; ///< nothing while the slot is free
    };
    static constexpr unsigned kTailBits = 6;
    std::array<Tail, size_t{1} << kTailBits> m_tails;
    Piece m_tailScratch; ///< the tail of a record with more member bytes than a table key holds
    PRJ m_record;
    std::string m_directory;
    std::string m_scratch;
};

template <typename Form>
int WriteProjects(const TavprjOptions& options, const std::string& administration, std::string_view onlyHost, int fd) {
    // The records are written as the store reads them: no list of them is ever built.
    ProjectRows<Form> rows(administration, options.inUse, onlyHost, fd);
    int result = ltbpliC_visitViews(
        kSlotAdministration, kPrjListAll, nullptr,
        [](void* context, const PrjView& record, std::string_view entry) {
            ProjectRows<Form>& rows = *static_cast<ProjectRows<Form>*>(context);
            rows.write(record, entry);
            return rows.writable(); // a closed pipe ends the pass
        },
        &rows);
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
