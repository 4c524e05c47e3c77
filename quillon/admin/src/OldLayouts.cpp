// The header and the record parsers of old administration files.
#include "quillon/admin/OldLayouts.h"

#include <algorithm>
#include <cctype>

namespace {

// False for an empty view, so a field that is blank after trimming never counts as a number.
bool Digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// A blank-padded decimal field: leading and trailing blanks, at least one digit.
bool ParseDecimal(std::string_view field, uint32_t& value) {
    // Leading and trailing blanks are cut off, so "  42 " yields the digits "42". A field of
    // nothing but blanks is refused.
    size_t first = field.find_first_not_of(' ');
    size_t last = field.find_last_not_of(' ');
    if (first == std::string_view::npos)
        return false;
    std::string_view digits = field.substr(first, last - first + 1);
    // At most ten digits are allowed, so the 64-bit sum cannot overflow. Values above UINT32_MAX,
    // such as "4294967296", are refused afterwards.
    if (!Digits(digits) || digits.size() > 10)
        return false;
    uint64_t result = 0;
    for (char c : digits)
        result = result * 10 + static_cast<uint64_t>(c - '0');
    if (result > UINT32_MAX)
        return false;
    value = static_cast<uint32_t>(result);
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Only leading blanks are skipped. A trailing blank is not a hex digit and makes the field fail,
// so " 1A" gives 26 while "1A " is refused.
bool ParseHex(std::string_view field, uint32_t& value) {
    size_t first = field.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return false;
    field = field.substr(first);
    value = 0;
    for (char c : field) {
        int digit = HexValue(c);
        if (digit < 0)
            return false;
        value = (value << 4) | static_cast<uint32_t>(digit);
    }
    return true;
}

// "n" and seven digits.
bool ParseNumberText(std::string_view field, uint32_t& number) {
    // For example "n0001234" gives 1234. The text must be exactly eight characters, the digit
    // check runs before ParseDecimal, and the number must not exceed kMaxProjectNumber.
    if (field.size() != 8 || (field[0] != 'n' && field[0] != 'N') || !Digits(field.substr(1)))
        return false;
    return ParseDecimal(field.substr(1), number) && number <= kMaxProjectNumber;
}

// A project name read up to its "@": padded to 50 characters; nothing when it is blank.
bool ParseName(std::string_view line, PRJ& record) {
    // One character more than the name length is kept, so an '@' directly after a full-length name
    // still ends the field. Without any '@' the whole window is the name.
    std::string_view field = line.substr(0, kProjectNameLength + 1);
    field = field.substr(0, field.find('@'));
    if (field.find_first_not_of(' ') == std::string_view::npos)
        return false;
    record.name = PadProjectName(field);
    return true;
}

// A fixed-width text field read up to its "@" (or the field's end), without trailing blanks.
std::string FieldUpToAt(std::string_view field) {
    // When there is no '@', find gives npos and the whole field is kept. For example "host1   @xx"
    // gives "host1", and an all-blank field gives an empty string.
    field = field.substr(0, field.find('@'));
    size_t last = field.find_last_not_of(' ');
    return std::string(last == std::string_view::npos ? std::string_view() : field.substr(0, last + 1));
}

// Fills the member bitmap from hex pairs, `containers` containers of 4 bytes. False for a bad pair.
bool ParseMembers(std::string_view hex, int containers, std::vector<uint8_t>& members) {
    // Each container takes eight hex characters, two per byte. The caller must pass a container
    // count that both `hex` and `members` can hold. Bytes past those containers keep whatever the
    // caller put there.
    for (size_t byte = 0; byte < static_cast<size_t>(containers) * 4; ++byte) {
        int high = HexValue(hex[2 * byte]);
        int low = HexValue(hex[2 * byte + 1]);
        if (high < 0 || low < 0)
            return false;
        members[byte] = static_cast<uint8_t>(high * 16 + low);
    }
    return true;
}

// Each container holds 32 member bits. With 2 containers, owner 64 gets its bit, while owner 65
// (or owner 0) sets none.
void SetOwnerBit(PRJ& record, int currentContainers) {
    if (record.owner != 0 && record.owner <= 32u * static_cast<uint32_t>(currentContainers))
        record.setMember(record.owner, true);
}

// A stand-alone record: no owner, the host "localhost", and every member bit cleared for the
// current number of containers.
void StandAlone(PRJ& record, int currentContainers) {
    record.owner = 0;
    record.host = "localhost";
    record.members.assign(static_cast<size_t>(currentContainers) * 4, 0);
}

} // namespace

namespace {

// Whether a record line of this length (without line end) can belong to a file of this version.
bool AllowedLength(int version, size_t length) {
    // Versions 1 and 2 only know layout B. Version 4 may also hold B lines. From version 3 on, the
    // plain A length or any line longer than the fixed part (with member containers) is allowed.
    if (version <= 2)
        return length == kLayoutBLength;
    if (version == 4 && length == kLayoutBLength)
        return true;
    return length == kLayoutALength || length > kRecordLineFixedLength;
}

// The record length most of the complete lines in `lines` have among the allowed ones, each judged
// with its own line end: a damaged line, or a line end that differs from the header's, does not
// decide the length. 0 when no line has an allowed length.
size_t CommonRecordLength(int version, std::string_view lines) {
    std::vector<std::pair<size_t, int>> counts; // length, lines; in order of first appearance
    for (size_t end = lines.find('\n'); end != std::string_view::npos;
         lines.remove_prefix(end + 1), end = lines.find('\n')) {
        // The '\r' is stripped line by line, so CRLF and LF lines are measured alike. A final
        // piece without '\n' is never counted.
        size_t length = end > 0 && lines[end - 1] == '\r' ? end - 1 : end;
        if (!AllowedLength(version, length))
            continue;
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == length; });
        if (it == counts.end())
            counts.emplace_back(length, 1);
        else
            ++it->second;
    }
    // For equal counts max_element keeps the first one, so a tie goes to the length that appeared
    // first. For example, lengths 140, 150, 150, 140 give 140.
    auto best = std::max_element(counts.begin(), counts.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    return best == counts.end() ? 0 : best->first;
}

} // namespace

// The header is two version digits, an eight-character number text and a line end. For example
// "04n0000012\r\n" gives version 4, counter 12, crlf true and headerLength 12. Any other header
// yields nullopt.
std::optional<AdminFileShape> ReadAdminFileShape(std::string_view start, int currentContainers) {
    AdminFileShape shape;
    if (start.size() < 11 || !Digits(start.substr(0, 2)))
        return std::nullopt;
    shape.version = (start[0] - '0') * 10 + (start[1] - '0');
    if (shape.version < 1 || shape.version > 4 || !ParseNumberText(start.substr(2, 8), shape.counter))
        return std::nullopt;
    // Only position 10 can hold the '\r' that the check below accepts, so this decides between a
    // two-character and a one-character line end.
    shape.crlf = start.substr(0, 11).find('\r') != std::string_view::npos;
    std::string_view eol = shape.crlf ? "\r\n" : "\n";
    if (start.substr(10, eol.size()) != eol)
        return std::nullopt;
    shape.headerLength = 10 + eol.size();
    std::string_view rest = start.substr(shape.headerLength);
    shape.recordLength = CommonRecordLength(shape.version, rest);
    if (shape.recordLength == 0 && !rest.empty()) {
        // Nothing but damaged lines in sight: only the current layout knows its length without them.
        if (shape.version != 4)
            return std::nullopt;
        // For example, with 2 current containers the assumed length is the fixed part plus 16.
        shape.recordLength = kRecordLineFixedLength + 8 * static_cast<size_t>(currentContainers);
    }
    if (shape.version <= 2) {
        shape.layout = RecordLayout::B;
        shape.containers = kLayoutBContainers;
        return shape;
    }
    // This is reached only for a header-only file of version 3 or 4. The layout stays at its
    // default, and containers are the current count for version 4 and 0 for version 3.
    if (shape.recordLength == 0) {
        shape.containers = shape.version == 4 ? currentContainers : 0;
        return shape;
    }
    if (shape.version == 4 && shape.recordLength == kLayoutBLength) {
        shape.layout = RecordLayout::B;
        shape.containers = kLayoutBContainers;
        return shape;
    }
    shape.containers =
        shape.recordLength == kLayoutALength ? 0 : static_cast<int>((shape.recordLength - kRecordLineFixedLength) / 8);
    return shape;
}

int ParseLayoutALine(std::string_view line, const RecordReadContext& context, PRJ& record) {
    // A file with containers, or an extended line, must be at least the fixed part plus 8
    // characters per file container. A file without containers accepts the plain A length.
    const size_t expected = context.fileContainers > 0 || line.size() > kLayoutALength
                                ? kRecordLineFixedLength + 8 * static_cast<size_t>(context.fileContainers)
                                : kLayoutALength;
    if (line.size() < expected)
        return kRecordUnreadable;
    // The record is reset first, so a line refused later leaves a partly filled default record,
    // not the previous one.
    record = PRJ{};
    uint32_t version = 0, key = 0, created = 0;
    // Column 50 must be the '@' after the name. The flag character at column 63 must be printable
    // (0x20 or higher), or the line is unreadable.
    if (line[50] != '@' || !ParseName(line, record) || !ParseNumberText(line.substr(51, 8), record.number) ||
        !ParseDecimal(line.substr(60, 2), version) || !ParseDecimal(line.substr(65, 10), key) ||
        !ParseHex(line.substr(76, 8), created) || static_cast<unsigned char>(line[63]) < 0x20)
        return kRecordUnreadable;
    record.dataVersion = static_cast<uint8_t>(version);
    record.flag = static_cast<uint8_t>(line[63]);
    record.dbKey = key;
    record.created = static_cast<int32_t>(created);
    // A plain A line carries no host or members, so it is read as stand-alone even in a networked
    // installation.
    if (!context.networked || line.size() == kLayoutALength) {
        StandAlone(record, context.currentContainers);
        return kRecordRead;
    }
    record.host = FieldUpToAt(line.substr(85, 17));
    if (record.host.empty() || record.host.size() > kHostNameLength || line[101] != '@' ||
        !ParseDecimal(line.substr(102, 3), record.owner))
        return kRecordUnreadable;
    record.members.assign(static_cast<size_t>(context.currentContainers) * 4, 0);
    // Only the containers that both the file and the installation have are read. Extra file
    // containers are dropped, and missing ones stay zero.
    if (!ParseMembers(line.substr(106), std::min(context.fileContainers, context.currentContainers), record.members))
        return kRecordUnreadable;
    SetOwnerBit(record, context.currentContainers);
    return kRecordRead;
}

int ParseLayoutBLine(std::string_view line, const RecordReadContext& context, PRJ& record) {
    // Layout B has a single exact length, and longer or shorter lines are refused.
    if (line.size() != kLayoutBLength)
        return kRecordUnreadable;
    record = PRJ{};
    uint32_t key = 0, created = 0;
    if (line[50] != '@' || !ParseName(line, record) || !ParseNumberText(line.substr(68, 8), record.number) ||
        !ParseDecimal(line.substr(77, 3), record.owner) || !ParseDecimal(line.substr(116, 10), key) ||
        !ParseHex(line.substr(127, 8), created) || static_cast<unsigned char>(line[114]) < 0x20)
        return kRecordUnreadable;
    record.flag = static_cast<uint8_t>(line[114]);
    record.dbKey = key;
    record.created = static_cast<int32_t>(created);
    if (!context.networked) {
        StandAlone(record, context.currentContainers);
        return kRecordRead;
    }
    record.host = FieldUpToAt(line.substr(51, 16));
    if (record.host.empty() || record.host.size() > kHostNameLength)
        return kRecordUnreadable;
    record.members.assign(static_cast<size_t>(context.currentContainers) * 4, 0);
    // The member field is 32 hex characters wide, and only as many containers as both layout B and
    // the installation hold are read from it.
    if (!ParseMembers(line.substr(81, 32), std::min(kLayoutBContainers, context.currentContainers), record.members))
        return kRecordUnreadable;
    SetOwnerBit(record, context.currentContainers);
    return kRecordRead;
}
