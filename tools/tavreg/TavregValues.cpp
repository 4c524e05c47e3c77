// Parsing the data of add and printing the data of query, type by type.
#include "tools/tavreg/TavregValues.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>

namespace tavreg {
namespace {

using platform::SettingValue;
using Type = SettingValue::Type;

// The registry's type codes; any code not listed is shown by TypeName as REG_UNKNOWN with its hex
// value.
const std::map<uint32_t, std::string> kTypeNames = {
    {0, "REG_NONE"},
    {1, "REG_SZ"},
    {2, "REG_EXPAND_SZ"},
    {3, "REG_BINARY"},
    {4, "REG_DWORD"},
    {5, "REG_DWORD_BIG_ENDIAN"},
    {6, "REG_LINK"},
    {7, "REG_MULTI_SZ"},
    {8, "REG_RESOURCE_LIST"},
    {9, "REG_FULL_RESOURCE_DESCRIPTOR"},
    {10, "REG_RESOURCE_REQUIREMENTS_LIST"},
    {11, "REG_QWORD"},
};

/// A number in decimal or with "0x" in hex that fits `Number`.
template <typename Number> std::optional<Number> ParseNumber(const std::string& text) {
    // Needs more than two characters, so "0x" alone is read as decimal and fails at the "x";
    // "0x1F" gives 31.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* begin = text.data() + (hex ? 2 : 0);
    const char* end = text.data() + text.size();
    Number number = 0;
    // An unsigned Number takes no minus sign, so "-1" fails. A value too large, such as 4294967296
    // for uint32_t, reports out of range, and stop != end rejects trailing text such as "12ab".
    // Empty text is refused, so callers turn empty data into "0" first.
    const auto [stop, failure] = std::from_chars(begin, end, number, hex ? 16 : 10);
    if (failure != std::errc() || stop != end || begin == end)
        return std::nullopt;
    return number;
}

std::optional<std::string> BytesFromHex(const std::string& digits) {
    // An odd number of digits is refused; "0102ff" gives the three bytes 01, 02 and FF.
    if (digits.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    for (size_t i = 0; i < digits.size(); i += 2) {
        unsigned value = 0;
        // Each pair is parsed on its own, so a pair such as "0g" stops early and is refused.
        const auto [stop, failure] = std::from_chars(digits.data() + i, digits.data() + i + 2, value, 16);
        if (failure != std::errc() || stop != digits.data() + i + 2)
            return std::nullopt;
        bytes += static_cast<char>(value);
    }
    return bytes;
}

std::string HexDigits(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : bytes) {
        // The high nibble comes first, so the byte 0xA5 prints as "A5".
        out += kDigits[static_cast<unsigned char>(c) >> 4];
        out += kDigits[static_cast<unsigned char>(c) & 0x0F];
    }
    return out;
}

std::vector<std::string> Split(const std::string& data, const std::string& separator) {
    std::vector<std::string> items;
    // Empty data gives no items rather than a single empty one.
    if (data.empty())
        return items;
    size_t start = 0;
    for (;;) {
        const size_t at = data.find(separator, start);
        // With the default separator, the literal text "a\0b" gives {"a","b"}; "a\0" gives
        // {"a",""}, whose empty item ValueFromData refuses.
        items.push_back(data.substr(start, at - start));
        if (at == std::string::npos)
            return items;
        start = at + separator.size();
    }
}

} // namespace

std::string TypeName(Type type) {
    const auto it = kTypeNames.find(static_cast<uint32_t>(type));
    if (it != kTypeNames.end())
        return it->second;
    char name[32];
    // An unlisted code such as 12 gives "REG_UNKNOWN(0xc)".
    std::snprintf(name, sizeof name, "REG_UNKNOWN(0x%x)", static_cast<unsigned>(type));
    return name;
}

std::string DataText(const SettingValue& value) {
    // Large enough for "0x", sixteen hex digits and the terminating null.
    char number[24];
    switch (value.type) {
    case Type::String:
    case Type::ExpandString:
        return value.text;
    case Type::MultiString: {
        std::string joined;
        for (size_t i = 0; i < value.items.size(); ++i)
            joined += (i ? "\\0" : "") + value.items[i];
        return joined;
    }
    case Type::Dword:
        std::snprintf(number, sizeof number, "0x%x", value.number);
        return number;
    case Type::Qword:
        std::snprintf(number, sizeof number, "0x%llx", static_cast<unsigned long long>(value.wideNumber));
        return number;
    // Binary and every other type are shown as the hex of their raw bytes.
    default:
        return HexDigits(value.bytes);
    }
}

bool IsTextType(const std::string& type) {
    return type == "REG_SZ" || type == "REG_EXPAND_SZ" || type == "REG_MULTI_SZ";
}

std::optional<SettingValue> ValueFromData(const std::string& type, const std::string& data,
                                          const std::string& separator, std::string& error) {
    SettingValue value;
    if (type == "REG_SZ" || type == "REG_EXPAND_SZ") {
        value.type = type == "REG_SZ" ? Type::String : Type::ExpandString;
        value.text = data;
    } else if (type == "REG_MULTI_SZ") {
        value.type = Type::MultiString;
        value.items = Split(data, separator);
        for (const std::string& item : value.items) {
            if (item.empty()) {
                error = "Invalid REG_MULTI_SZ data \"" + data + "\": an item is empty";
                return std::nullopt;
            }
        }
    } else if (type == "REG_DWORD") {
        value.type = Type::Dword;
        // Empty data counts as 0, as it does for REG_QWORD.
        const auto number = ParseNumber<uint32_t>(data.empty() ? "0" : data);
        if (!number) {
            error = "Invalid DWORD data \"" + data + "\": give a number from 0 to 4294967295 or 0x0 to 0xffffffff";
            return std::nullopt;
        }
        value.number = *number;
    } else if (type == "REG_QWORD") {
        value.type = Type::Qword;
        const auto number = ParseNumber<uint64_t>(data.empty() ? "0" : data);
        if (!number) {
            error = "Invalid QWORD data \"" + data +
                    "\": give a number from 0 to 18446744073709551615 or 0x0 to "
                    "0xffffffffffffffff";
            return std::nullopt;
        }
        value.wideNumber = *number;
    } else if (type == "REG_BINARY") {
        value.type = Type::Binary;
        const auto bytes = BytesFromHex(data);
        if (!bytes) {
            error = "Invalid REG_BINARY data \"" + data + "\": give pairs of hex digits, such as 0102ff";
            return std::nullopt;
        }
        value.bytes = *bytes;
    } else {
        error = "Invalid type \"" + type +
                "\": tavreg knows REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_BINARY, REG_DWORD and REG_QWORD";
        return std::nullopt;
    }
    return value;
}

} // namespace tavreg
