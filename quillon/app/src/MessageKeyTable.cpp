// The message key table and its text cache.
#include "quillon/app/MessageKeyTable.h"

#include "TavCor_UtilityLanguage10/UtilityLanguage.h"

#include <array>

namespace {

// The text library's buffers hold 256 characters.
constexpr size_t kTextSize = 256;

// Row 0 is the fallback; the four rows of 114/0xFFFF0001 to 0xFFFF0004 are labels with texts of their own.
constexpr std::array<MessageKeyRow, 115> kRows{{
    {0, 0, 0, 0, kMissingMessageText},
    {2500400, 1, 114, 3, nullptr},
    {2500403, 1, 114, 1, nullptr},
    {2500404, 1, 114, 2, nullptr},
    {2500405, 1, 114, 1008, nullptr},
    {2500405, 2, 114, 1009, nullptr},
    {2500405, 3, 114, 1010, nullptr},
    {3100207, 1, 114, 1011, nullptr},
    {2500400, 1, 114, 0xFFFF0001, "Copy Office Standard"},
    {2500400, 1, 114, 0xFFFF0002, "CAD-User"},
    {2500400, 1, 114, 0xFFFF0003, "Copy"},
    {2500400, 1, 114, 0xFFFF0004, "Move"},
    {2500402, 1, 114, 0xFFFF0005, nullptr},
    {2500401, 1, 114, 0xFFFF0006, nullptr},
    {2500188, 1, 114, 1024, nullptr},
    {2500189, 1, 114, 1030, nullptr},
    {2500480, 1, 111, 1009, nullptr},
    {2500481, 1, 111, 1010, nullptr},
    {2500440, 1, 2, 1, nullptr},
    {2500441, 1, 2, 2, nullptr},
    {2500442, 1, 2, 3, nullptr},
    {2500442, 2, 2, 5, nullptr},
    {2500442, 3, 2, 6, nullptr},
    {2500443, 1, 2, 4, nullptr},
    {2500443, 2, 153, 1, nullptr},
    {2500443, 3, 153, 2, nullptr},
    {2500450, 1, 1015, 4102, nullptr},
    {2500451, 1, 1015, 4103, nullptr},
    {2500452, 1, 1015, 4104, nullptr},
    {2500453, 1, 1015, 4105, nullptr},
    {2500454, 1, 1015, 4106, nullptr},
    {2500455, 1, 1015, 4107, nullptr},
    {2500456, 1, 1015, 4108, nullptr},
    {2500457, 1, 1015, 4109, nullptr},
    {2500458, 1, 1015, 4110, nullptr},
    {2500459, 1, 1015, 4111, nullptr},
    {2500460, 1, 1015, 4112, nullptr},
    {2500461, 1, 1015, 4113, nullptr},
    {2500462, 1, 1015, 4114, nullptr},
    {2500463, 1, 1015, 4115, nullptr},
    {2500464, 1, 1015, 4116, nullptr},
    {2500465, 1, 1015, 4117, nullptr},
    {2500466, 1, 1015, 4118, nullptr},
    {2500467, 1, 1015, 4119, nullptr},
    {2500468, 1, 1015, 4120, nullptr},
    {2500469, 1, 1015, 4121, nullptr},
    {2500470, 1, 1015, 4122, nullptr},
    {2500471, 1, 1015, 4123, nullptr},
    {2500470, 7, 1015, 4124, nullptr},
    {2500470, 10, 1015, 4125, nullptr},
    {2500470, 3, 1015, 4126, nullptr},
    {2500470, 4, 1015, 4127, nullptr},
    {2500470, 5, 1015, 4128, nullptr},
    {2500470, 6, 1015, 4129, nullptr},
    {2500470, 8, 1015, 4130, nullptr},
    {2500470, 9, 1015, 4131, nullptr},
    {1501045, 1, 1015, 4132, nullptr},
    {2500390, 1, 1015, 4133, nullptr},
    {2500451, 2, 1015, 4134, nullptr},
    {2500472, 1, 1, 8, nullptr},
    {2500472, 2, 1, 9, nullptr},
    {2500472, 3, 1, 10, nullptr},
    {2500472, 4, 1, 11, nullptr},
    {2500472, 5, 1, 12, nullptr},
    {2500472, 6, 1, 15, nullptr},
    {2500473, 1, 1, 13, nullptr},
    {2500473, 3, 1, 14, nullptr},
    {2500473, 2, 1, 16, nullptr},
    {2500391, 1, 1, 17, nullptr},
    {2500392, 1, 1, 18, nullptr},
    {2500393, 1, 1, 19, nullptr},
    {2500482, 1, 1, 1, nullptr},
    {2500482, 2, 1, 2, nullptr},
    {2500483, 1, 1, 3, nullptr},
    {2500484, 1, 1, 4, nullptr},
    {2500485, 1, 1, 5, nullptr},
    {2500486, 1, 1, 6, nullptr},
    {2500486, 2, 1, 7, nullptr},
    {2500600, 1, 3, 1, nullptr},
    {2500600, 2, 3, 2, nullptr},
    {2500600, 3, 3, 3, nullptr},
    {2500600, 4, 3, 4, nullptr},
    {2500600, 5, 3, 5, nullptr},
    {2500600, 6, 3, 6, nullptr},
    {2500600, 7, 3, 7, nullptr},
    {2500600, 8, 3, 8, nullptr},
    {2500487, 1, 3, 10, nullptr},
    {2500488, 1, 3, 11, nullptr},
    {2500489, 1, 3, 12, nullptr},
    {2500490, 1, 3, 13, nullptr},
    {2500490, 2, 3, 14, nullptr},
    {2500490, 3, 3, 17, nullptr},
    {2500491, 1, 3, 15, nullptr},
    {2500491, 2, 3, 16, nullptr},
    {2500493, 1, 3, 18, nullptr},
    {2500493, 2, 3, 19, nullptr},
    {2500474, 1, 3, 20, nullptr},
    {2500492, 1, 101, 1, nullptr},
    {2500700, 1, 131, 1, nullptr},
    {2500700, 2, 131, 1015, nullptr},
    {2500700, 3, 131, 1010, nullptr},
    {2500700, 4, 131, 1016, nullptr},
    {2500700, 5, 131, 1011, nullptr},
    {2500700, 6, 131, 1012, nullptr},
    {2500700, 7, 131, 1013, nullptr},
    {2500700, 8, 131, 1014, nullptr},
    {2500494, 1, 114, 4103, nullptr},
    {2500494, 2, 114, 4104, nullptr},
    {2500187, 1, 132, 1, nullptr},
    {2500187, 2, 132, 2, nullptr},
    {2500187, 3, 132, 3, nullptr},
    {2500187, 4, 132, 4, nullptr},
    {2500187, 5, 132, 5, nullptr},
    {2500187, 6, 132, 6, nullptr},
    {-1, 0, 0, 0, nullptr},
}};

// The category goes in the upper 32 bits and the number in the lower. Casting through uint32_t
// first stops a negative category from sign-extending over the number. Example: 114 and 0xFFFF0001
// give 0x00000072FFFF0001.
uint64_t KeyOf(int category, uint32_t number) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(category)) << 32) | number;
}

} // namespace

// Exposes the whole table, including the sentinel row with textNumber -1.
std::span<const MessageKeyRow> MessageKeyRows() {
    return kRows;
}

// An empty source falls back to ll_getTextZeile.
MessageKeyTable::MessageKeyTable(TextSource source)
    : m_source(source ? std::move(source) : TextSource(ll_getTextZeile)) {
    // Stops at the sentinel row, so the cache holds one slot per indexed row and a cache index
    // equals its row index. Rows with a preset text start cached and are never fetched. If two
    // rows shared a key, emplace would keep the first.
    for (size_t row = 0; row < kRows.size() && kRows[row].textNumber != -1; ++row) {
        m_index.emplace(KeyOf(kRows[row].category, kRows[row].number), row);
        m_cache.emplace_back(kRows[row].initialText ? std::optional<std::string>(kRows[row].initialText)
                                                    : std::nullopt);
    }
}

// An unknown key maps to row 0, the fallback, whose preset text is kMissingMessageText.
size_t MessageKeyTable::rowOf(int category, uint32_t number) const {
    auto found = m_index.find(KeyOf(category, number));
    return found == m_index.end() ? 0 : found->second;
}

// Asks the source for the row's text number and line, passing the text library's 256-character
// limit and any argument text.
std::string MessageKeyTable::fetch(size_t row, std::string_view argumentText) const {
    return m_source(kRows[row].textNumber, kRows[row].line, kTextSize, argumentText);
}

std::string MessageKeyTable::text(int category, uint32_t number) {
    size_t row = rowOf(category, number);
    // The lock covers the check, the fetch and the store, so two threads never fetch the same row
    // at once. While the source is slow, every other caller waits.
    std::lock_guard lock(m_mutex);
    if (!m_cache[row]) {
        std::string fetched = fetch(row, "");
        // An empty result is not cached, so the next call asks the source again.
        if (fetched.empty())
            return kMissingMessageText;
        m_cache[row] = std::move(fetched);
    }
    // Returns a copy made under the lock, so the caller holds nothing that a later store could
    // change.
    return *m_cache[row];
}

std::string MessageKeyTable::text(int category, uint32_t number, std::string_view arguments) {
    size_t row = rowOf(category, number);
    // Row 0 is turned away here because this path bypasses the cache, where row 0's preset text
    // would otherwise have answered.
    if (row == 0)
        return kMissingMessageText;
    // Kept out of the cache: a later request without arguments must not see these arguments.
    std::string fetched = fetch(row, ArgumentText(arguments));
    return fetched.empty() ? std::string(kMissingMessageText) : fetched;
}

// Builds a leading space followed by each '#'-separated part, each ended by 0x1E. Example: "a#b"
// gives " a\x1Eb\x1E", and an empty input gives " \x1E". The reserve is exact: each '#' becomes a
// separator and one more separator is added, so the length is arguments.size() + 2.
std::string MessageKeyTable::ArgumentText(std::string_view arguments) {
    std::string text(1, ' ');
    text.reserve(arguments.size() + 2);
    for (;;) {
        size_t separator = arguments.find('#');
        text.append(arguments.substr(0, separator)).push_back('\x1E');
        if (separator == std::string_view::npos)
            return text;
        arguments.remove_prefix(separator + 1);
    }
}

namespace {
// One table for the whole process, built on first use with the default source. C++ makes that
// construction run once, even when several threads call it first at the same time.
MessageKeyTable& ProcessTable() {
    static MessageKeyTable table;
    return table;
}
} // namespace

// Cached text without arguments, from the table every caller shares.
std::string GetMessageText(int category, uint32_t number) {
    return ProcessTable().text(category, number);
}

// Text with '#'-separated arguments, fetched fresh on every call.
std::string GetMessageText(int category, uint32_t number, std::string_view arguments) {
    return ProcessTable().text(category, number, arguments);
}
