// Reading the check-out files of the administration directory.
#include "CheckoutIndex.h"

#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/ProductPath.h"
#include "quillon/checkout/CheckoutFiles.h"

#include <cstdio>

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
        m_byFileName.emplace(platform::UpperCp1252(entry.name), m_all.size());
        m_all.push_back(std::move(listing));
    } while (search->next(entry));
}

const CheckoutListing* CheckoutIndex::forHost(std::string_view host) const {
    auto found = m_byFileName.find(platform::UpperCp1252(HostCheckoutFileName(host)));
    return found != m_byFileName.end() && m_all[found->second].hostCheckout ? &m_all[found->second] : nullptr;
}

const CheckoutListing* CheckoutIndex::forProjectEntry(std::string_view entry) const {
    if (m_all.empty())
        return nullptr;
    auto found = m_byFileName.find(platform::UpperCp1252(ProjectCheckoutFileName(entry)));
    return found != m_byFileName.end() && !m_all[found->second].hostCheckout ? &m_all[found->second] : nullptr;
}
