// The check-out information files of the administration directory, each read once, in one pass, through the
// check-out file reader, and found again by host or by project entry.
#pragma once

#include "TextHash.h"

#include <bitset>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// One check-out file (texts UTF-8).
struct CheckoutListing {
    bool hostCheckout = false; ///< a host's check-out; else one project's
    std::string subject;       ///< the host, or the project's name
    std::string user;
    std::string computer; ///< the workstation that took it
    std::string date;     ///< "yyyy-mm-ddThh:mm:ss" (local time), or the text as written when it is not a date
    std::string comment;
    std::string file; ///< native path
};

class CheckoutIndex {
public:
    /// Reads every "*.out" of the directory that is a check-out file; other files are passed over.
    explicit CheckoutIndex(const std::string& administrationDirectory);

    const std::vector<CheckoutListing>& all() const { return m_all; }
    /// The check-out of a host; null when it is not checked out.
    const CheckoutListing* forHost(std::string_view host) const;
    /// The check-out of the project whose entry below its host's root is `entry` ("n0000042.prj", a name
    /// without a path separator). Asked for every project of a list: most entries are turned away by
    /// their length and last byte, the others looked up without a copy.
    const CheckoutListing* forProjectEntry(std::string_view entry) const;

private:
    static constexpr size_t kStemMarks = 1024;
    /// Where a stem (a file name without ".out", an entry without its extension) of this length and
    /// last byte has its mark.
    static size_t StemMark(std::string_view stem);

    std::vector<CheckoutListing> m_all;
    std::unordered_map<std::string, size_t> m_byFileName; ///< upper-case cp1252 file name -> listing
    /// The projects' check-outs by the upper-case stem of their file name, and the marks of those stems.
    std::unordered_map<std::string, size_t, TextHash, std::equal_to<>> m_projectsByStem;
    std::bitset<kStemMarks> m_stemMarks;
};

/// "Monday, 7.03.2026    9:05:01" as "2026-03-07T09:05:01"; the text unchanged when it is not such a date.
std::string IsoCheckoutDate(std::string_view date);
