// The project record's list bytes and its line in project.dat.
#include "TavCor_FileAccess20/ProjectRecord.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kSeparator = '|';

bool ParseDecimal(std::string_view text, uint32_t& value) {
    size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos)
        return false;
    size_t end = text.find_last_not_of(' ') + 1;
    auto [ptr, ec] = std::from_chars(text.data() + begin, text.data() + end, value, 10);
    return ec == std::errc() && ptr == text.data() + end;
}

bool ParseHex(std::string_view text, uint32_t& value) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return ec == std::errc() && ptr == text.data() + text.size();
}

void PutUint32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetUint32(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    return value;
}

std::string FieldUpToNul(const std::vector<uint8_t>& bytes, size_t offset, size_t width) {
    std::string text(reinterpret_cast<const char*>(bytes.data() + offset), width);
    return text.substr(0, text.find('\0'));
}

} // namespace

bool PRJ::isMember(uint32_t user) const {
    if (user == 0 || (user - 1) / 8 >= members.size())
        return false;
    return members[(user - 1) / 8] & (1u << ((user - 1) % 8));
}

void PRJ::setMember(uint32_t user, bool on) {
    if (user == 0 || (user - 1) / 8 >= members.size())
        return;
    uint8_t bit = static_cast<uint8_t>(1u << ((user - 1) % 8));
    members[(user - 1) / 8] = on ? (members[(user - 1) / 8] | bit) : (members[(user - 1) / 8] & ~bit);
}

std::string PadProjectName(std::string_view name) {
    std::string padded(name.substr(0, kProjectNameLength));
    padded.resize(kProjectNameLength, ' ');
    return padded;
}

std::string TrimProjectName(std::string_view name) {
    size_t end = name.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(name.substr(0, end + 1));
}

std::string FormatRecordLine(const PRJ& record, int containers) {
    // Name and host are copied as bytes: any byte of a name stays in its column.
    char middle[64];
    std::snprintf(middle, sizeof middle, "n%07u%c%02u%c%c%c%010u%c%08X", record.number % 10000000, kSeparator,
                  record.dataVersion % 100u, kSeparator, static_cast<char>(record.flag), kSeparator, record.dbKey,
                  kSeparator, static_cast<uint32_t>(record.created));
    char owner[8];
    std::snprintf(owner, sizeof owner, "%03u%c", record.owner % 1000, kSeparator);
    std::string host = record.host.substr(0, kHostNameLength);
    host.resize(kHostNameLength, ' ');
    std::string line = PadProjectName(record.name) + "@" + middle + "@" + host + "@" + owner;
    static const char* const kHex = "0123456789ABCDEF";
    for (size_t i = 0; i < static_cast<size_t>(containers) * 4; ++i) {
        uint8_t byte = i < record.members.size() ? record.members[i] : 0;
        line += kHex[byte >> 4];
        line += kHex[byte & 15];
    }
    return line;
}

std::optional<PRJ> ParseRecordLine(std::string_view line, int containers) {
    if (containers < 0 || line.size() != kRecordLineFixedLength + 8 * static_cast<size_t>(containers))
        return std::nullopt;
    if (line[0] == '#' || line[50] != '@' || line[51] != 'n' || line[84] != '@' || line[101] != '@')
        return std::nullopt;
    PRJ record;
    record.name = std::string(line.substr(0, 50));
    uint32_t value = 0;
    if (!ParseDecimal(line.substr(52, 7), value) || value > kMaxProjectNumber)
        return std::nullopt;
    record.number = value;
    if (!ParseDecimal(line.substr(60, 2), value))
        return std::nullopt;
    record.dataVersion = static_cast<uint8_t>(value);
    record.flag = static_cast<uint8_t>(line[63]);
    if (record.flag < 0x20)
        return std::nullopt;
    if (!ParseDecimal(line.substr(65, 10), value))
        return std::nullopt;
    record.dbKey = value;
    if (!ParseHex(line.substr(76, 8), value))
        return std::nullopt;
    record.created = static_cast<int32_t>(value);
    record.host = TrimProjectName(line.substr(85, 16));
    if (!ParseDecimal(line.substr(102, 3), value))
        return std::nullopt;
    record.owner = value;
    record.members.assign(static_cast<size_t>(containers) * 4, 0);
    for (size_t i = 0; i < record.members.size(); ++i) {
        if (!ParseHex(line.substr(106 + 2 * i, 2), value))
            return std::nullopt;
        record.members[i] = static_cast<uint8_t>(value);
    }
    return record;
}

std::vector<uint8_t> ToListBytes(const PRJ& record) {
    size_t memberBytes = record.members.empty() ? 4 : record.members.size();
    std::vector<uint8_t> bytes(88 + memberBytes, 0);
    std::string name = PadProjectName(record.name);
    std::memcpy(bytes.data(), name.data(), kProjectNameLength);
    std::string host = record.host.substr(0, kHostNameLength);
    std::memcpy(bytes.data() + 51, host.data(), host.size());
    bytes[68] = record.flag;
    bytes[69] = record.dataVersion;
    PutUint32(bytes, 72, record.number);
    PutUint32(bytes, 76, record.dbKey);
    PutUint32(bytes, 80, static_cast<uint32_t>(record.created));
    PutUint32(bytes, 84, record.owner);
    std::copy(record.members.begin(), record.members.end(), bytes.begin() + 88);
    return bytes;
}

std::optional<PRJ> FromListBytes(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 92 || (bytes.size() - 88) % 4 != 0 || bytes[50] != 0 || bytes[67] != 0)
        return std::nullopt;
    PRJ record;
    record.name = PadProjectName(FieldUpToNul(bytes, 0, kProjectNameLength));
    record.host = FieldUpToNul(bytes, 51, kHostNameLength);
    record.flag = bytes[68];
    record.dataVersion = bytes[69];
    record.number = GetUint32(bytes, 72);
    record.dbKey = GetUint32(bytes, 76);
    record.created = static_cast<int32_t>(GetUint32(bytes, 80));
    record.owner = GetUint32(bytes, 84);
    record.members.assign(bytes.begin() + 88, bytes.end());
    return record;
}
