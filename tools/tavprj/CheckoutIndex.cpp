// Reading the check-out files of the administration directory.
#include "CheckoutIndex.h"

#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/ProductPath.h"
#include "quillon/checkout/CheckoutFiles.h"

#include <cstdio>

// The format skips a weekday word and its comma. A blank in it matches any run of blanks, so
// "Monday, 7.03.2026    9:05:01" parses. %n must equal the text's length, so trailing text is
// refused. A second of 60 is accepted. Anything refused comes back unchanged.
std::string IsoCheckoutDate(std::string_view date) {
    int day, month, year, hour, minute, second, consumed = 0;
    const std::string text(date);
    if (std::sscanf(text.c_str(), "%*[A-Za-z], %d.%d.%d %d:%d:%d%n", &day, &month, &year, &hour, &minute, &second,
                    &consumed) != 6 ||
        static_cast<size_t>(consumed) != text.size() || month < 1 || month > 12 || day < 1 || day > 31 || year < 1970 ||
        year > 9999 || hour > 23 || minute > 59 || second > 60 || hour < 0 || minute < 0 || second < 0)
        return text;
    char iso[64];
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
    return iso;
}

// The file reader decides what counts as a check-out file. A file with a filename item is a
// project's check-out named by its project item. Otherwise a file with a computername item is a
// host's. A file with neither is skipped.
CheckoutIndex::CheckoutIndex(const std::string& administrationDirectory) {
    platform::FileInfo entry;
    auto search = platform::FileSearch::first(platform::JoinPath(administrationDirectory, "*.out"), entry);
    if (!search)
        return;
    do {
        if (entry.isDirectory())
            continue;
        const std::string path = platform::JoinPath(administrationDirectory, entry.name);
        CheckoutItems items;
        if (!ReadCheckoutItems(path, nullptr, items))
            continue;
        auto utf8 = [&items](int item) { return platform::Cp1252ToUtf8(items.values[static_cast<size_t>(item)]); };
        CheckoutListing listing;
        if (items.found[kItemFilename]) {
            listing.subject = utf8(kItemProject);
        } else if (items.found[kItemComputername]) {
            listing.hostCheckout = true;
            listing.subject = utf8(kItemComputername);
        } else {
            continue;
        }
        listing.user = utf8(kItemUser);
        listing.computer = utf8(kItemHost);
        listing.date = IsoCheckoutDate(utf8(kItemDate));
        listing.comment = utf8(kItemComment);
        listing.file = platform::ToNativePath(path);
        // emplace keeps the first listing for an upper-case name. A later file whose name differs
        // only in case is still listed in m_all but is never found by lookup.
        m_byFileName.emplace(platform::UpperCp1252(entry.name), m_all.size());
        m_all.push_back(std::move(listing));
    } while (search->next(entry));
    // The first file of a name in any case holds it, as a lookup of the file name would find it.
    constexpr std::string_view kSuffix = ".OUT";
    // Only project listings get a stem: "N0000042.OUT" is filed under "N0000042" and sets that
    // stem's mark.
    for (const auto& [upperName, index] : m_byFileName) {
        if (m_all[index].hostCheckout || !upperName.ends_with(kSuffix))
            continue;
        std::string stem = upperName.substr(0, upperName.size() - kSuffix.size());
        m_stemMarks.set(StemMark(stem));
        m_projectsByStem.emplace(std::move(stem), index);
    }
}

// Example: "N0000042" gives 8 * 257 + '2' (50) = 2106, and 2106 % 1024 = 58. Upper-casing the last
// byte makes "n0000042" hit the same mark.
size_t CheckoutIndex::StemMark(std::string_view stem) {
    const unsigned last = stem.empty() ? 0u : platform::UpperCp1252(static_cast<unsigned char>(stem.back()));
    return (stem.size() * 257 + last) % kStemMarks;
}

const CheckoutListing* CheckoutIndex::forHost(std::string_view host) const {
    // The name must belong to a host listing, so a project file that happens to have the same name
    // is not returned.
    auto found = m_byFileName.find(platform::UpperCp1252(HostCheckoutFileName(host)));
    return found != m_byFileName.end() && m_all[found->second].hostCheckout ? &m_all[found->second] : nullptr;
}

// An entry without a dot is its own stem, because rfind returns npos and substr then keeps
// everything. A clear mark proves the stem is absent; a set mark may be shared, so the map
// decides.
const CheckoutListing* CheckoutIndex::forProjectEntry(std::string_view entry) const {
    if (m_projectsByStem.empty())
        return nullptr;
    // The file is named after the entry without its extension (ProjectCheckoutFileName).
    const std::string_view stem = entry.substr(0, entry.rfind('.'));
    if (!m_stemMarks.test(StemMark(stem)))
        return nullptr;
    char upper[64];
    // A stem of up to 64 bytes fits the stack buffer. A longer one is upper-cased into a string
    // instead.
    if (stem.size() > sizeof upper) [[unlikely]] {
        auto found = m_projectsByStem.find(platform::UpperCp1252(stem));
        return found != m_projectsByStem.end() ? &m_all[found->second] : nullptr;
    }
    for (size_t i = 0; i < stem.size(); ++i)
        upper[i] = static_cast<char>(platform::UpperCp1252(static_cast<unsigned char>(stem[i])));
    // The transparent TextHash and std::equal_to<> let the map be searched with a string_view,
    // without building a string.
    auto found = m_projectsByStem.find(std::string_view(upper, stem.size()));
    return found != m_projectsByStem.end() ? &m_all[found->second] : nullptr;
}
