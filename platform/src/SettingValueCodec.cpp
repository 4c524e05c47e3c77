// Converting values between the callers' types and the hive file's forms.
#include "platform/src/SettingValueCodec.h"

#include "platform/Encoding.h"

namespace platform {
namespace {

using Type = SettingValue::Type;

// Two zero bytes make one zero UTF-16 code unit. It ends each UTF-16LE string, and a second one
// after the last item ends a multi-string.
const std::string kUtf16Terminator(2, '\0');

// Caller text is Windows-1252. It passes through UTF-8 because the UTF-16 converter takes UTF-8.
std::string Utf16Of(std::string_view cp1252) {
    return Utf8ToUtf16Le(Cp1252ToUtf8(cp1252));
}

// Writes the low `size` bytes of the number, lowest byte first, and drops any higher bytes; for
// example 0x0102 with size 4 gives the bytes 02 01 00 00.
std::string LittleEndian(uint64_t number, size_t size) {
    std::string bytes;
    for (size_t i = 0; i < size; ++i)
        bytes += static_cast<char>((number >> (8 * i)) & 0xFF);
    return bytes;
}

// The reverse of LittleEndian. It reads at most `size` bytes and no more than there are, so the
// bytes 02 01 give 0x0102 and empty input gives 0.
uint64_t NumberOf(std::string_view bytes, size_t size) {
    uint64_t number = 0;
    for (size_t i = 0; i < size && i < bytes.size(); ++i)
        number |= uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    return number;
}

/// The UTF-16LE strings of hex data up to the first empty one, each cut at its terminator; a last
/// string without a terminator counts too.
std::vector<std::string> Utf16Strings(std::string_view bytes) {
    std::vector<std::string> strings;
    size_t start = 0;
    // Walks whole code units from the start of the data; a lone odd byte at the end is never
    // examined as part of a terminator.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        if (bytes[i] != '\0' || bytes[i + 1] != '\0')
            continue;
        // A terminator right where a string would begin is the empty item that closes the list, so
        // nothing after it is read.
        if (i == start)
            return strings;
        strings.push_back(Utf8ToCp1252(Utf16LeToUtf8(bytes.substr(start, i - start))));
        start = i + 2;
    }
    // Leftover bytes of at least one whole code unit form a last string that has no terminator.
    if (start + 1 < bytes.size())
        strings.push_back(Utf8ToCp1252(Utf16LeToUtf8(bytes.substr(start))));
    return strings;
}

} // namespace

// Strings get one zero byte, and each multi-string item gets its own zero plus one more at the
// end; for example {"a","b"} gives a\0b\0\0.
std::string SettingValue::rawData() const {
    switch (type) {
    case Type::String:
    case Type::ExpandString:
        return text + '\0';
    case Type::MultiString: {
        std::string data;
        for (const std::string& item : items)
            data += item + '\0';
        return data + '\0';
    }
    case Type::Dword:
        return LittleEndian(number, 4);
    case Type::Qword:
        return LittleEndian(wideNumber, 8);
    default:
        return bytes;
    }
}

HiveValue StoredForm(const SettingValue& value) {
    switch (value.type) {
    case Type::String:
        return HiveValue::Text(Cp1252ToUtf8(value.text));
    case Type::Dword:
        return HiveValue::Dword(value.number);
    case Type::ExpandString:
        return HiveValue::Hex(2, Utf16Of(value.text) + kUtf16Terminator);
    case Type::MultiString: {
        std::string bytes;
        for (const std::string& item : value.items)
            bytes += Utf16Of(item) + kUtf16Terminator;
        // Each item carries its own terminator, and one more terminator closes the list, as
        // rawData does with single bytes.
        return HiveValue::Hex(7, bytes + kUtf16Terminator);
    }
    case Type::Qword:
        return HiveValue::Hex(11, LittleEndian(value.wideNumber, 8));
    default:
        return HiveValue::Hex(static_cast<uint32_t>(value.type), value.bytes);
    }
}

SettingValue ReadStoredForm(const HiveValue& stored) {
    SettingValue value;
    if (stored.form == HiveValue::Form::Text) {
        value.text = Utf8ToCp1252(stored.text);
        return value;
    }
    if (stored.form == HiveValue::Form::Dword) {
        value.type = Type::Dword;
        value.number = stored.number;
        return value;
    }
    // The number kept with a hex form is taken as the type directly, so a type without a case here
    // keeps its bytes unchanged.
    value.type = static_cast<Type>(stored.number);
    switch (value.type) {
    case Type::String:
    case Type::ExpandString: {
        auto strings = Utf16Strings(stored.bytes);
        // A single string read from hex keeps only its first string; data that holds none gives
        // empty text.
        value.text = strings.empty() ? std::string() : std::move(strings.front());
        break;
    }
    case Type::MultiString:
        value.items = Utf16Strings(stored.bytes);
        break;
    case Type::Dword:
        // A short dword still reads: two stored bytes 05 00 give 5.
        value.number = static_cast<uint32_t>(NumberOf(stored.bytes, 4));
        break;
    case Type::Qword:
        value.wideNumber = NumberOf(stored.bytes, 8);
        break;
    default:
        value.bytes = stored.bytes;
        break;
    }
    return value;
}

} // namespace platform
