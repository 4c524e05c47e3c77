// The project record's list bytes and its line in project.dat.
#include "TavCor_FileAccess20/ProjectRecord.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kSeparator = '|';

// One hexadecimal digit (either case); -1 for anything else.
int HexDigit(char c) {
    static constexpr std::array<int8_t, 256> kValues = [] {
        std::array<int8_t, 256> values{};
        values.fill(-1);
        for (int digit = 0; digit < 16; ++digit) {
            values[static_cast<size_t>("0123456789ABCDEF"[digit])] = static_cast<int8_t>(digit);
            values[static_cast<size_t>("0123456789abcdef"[digit])] = static_cast<int8_t>(digit);
        }
        return values;
    }();
    return kValues[static_cast<unsigned char>(c)];
}

// The record's fields are a few digits wide and every listing parses all of them: parsed by hand.

// Decimal digits with blanks on either side; false for anything else or more than 32 bits.
bool ParseDecimal(std::string_view text, uint32_t& value) {
    size_t begin = 0, end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    if (begin == end || end - begin > 10)
        return false;
    uint64_t number = 0;
    for (size_t at = begin; at < end; ++at) {
        const unsigned digit = static_cast<unsigned char>(text[at]) - static_cast<unsigned>('0');
        if (digit > 9)
            return false;
        number = number * 10 + digit;
    }
    if (number > UINT32_MAX)
        return false;
    value = static_cast<uint32_t>(number);
    return true;
}

// Eight bytes as they lie in memory, the first the most significant digit: whether all are ASCII
// digits, and their number (the word test and conversion of simdjson's eight-digit parser, for
// little-endian words).
bool AreEightDigits(uint64_t word) {
    constexpr uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0ULL;
    constexpr uint64_t kZeros = 0x3030303030303030ULL;
    return (word & kHighNibbles) == kZeros && ((word + 0x0606060606060606ULL) & kHighNibbles) == kZeros;
}
uint32_t EightDigits(uint64_t word) {
    word = (word & 0x0F0F0F0F0F0F0F0FULL) * 2561 >> 8;
    word = (word & 0x00FF00FF00FF00FFULL) * 6553601 >> 16;
    return static_cast<uint32_t>((word & 0x0000FFFF0000FFFFULL) * 42949672960001ULL >> 32);
}

// The last `kDigits` (at most 8) bytes before `end` as a word of eight digits: the bytes in front count
// as leading zeros. The caller knows that eight bytes lie before `end`.
template <size_t kDigits> uint64_t DigitsWord(const char* end) {
    uint64_t word;
    std::memcpy(&word, end - 8, sizeof word);
    if constexpr (kDigits < 8)
        word = (word & ~0ULL << (8 * (8 - kDigits))) | (0x3030303030303030ULL >> (8 * kDigits));
    return word;
}

// The number of a decimal field of `kWidth` (at most 10) bytes at `at` of a record line, at least 8
// bytes into it, whose bytes are all digits. Little-endian machines only.
template <size_t kWidth> uint64_t DigitFieldValue(const char* line, size_t at) {
    const char* end = line + at + kWidth;
    const uint32_t low = EightDigits(DigitsWord<std::min<size_t>(kWidth, 8)>(end));
    if constexpr (kWidth <= 8)
        return low;
    else
        return uint64_t{EightDigits(DigitsWord<kWidth - 8>(end - 8))} * 100000000 + low;
}

// The decimal field of `kWidth` (at most 10) bytes at `at` of a record line, at least 8 bytes into
// it. Fields of digits only, the usual ones, are read a word at a time; any other is read as
// ParseDecimal reads it.
template <size_t kWidth> bool ParseDecimalField(std::string_view line, size_t at, uint32_t& value) {
    if constexpr (std::endian::native == std::endian::little) {
        const char* end = line.data() + at + kWidth;
        bool digits = AreEightDigits(DigitsWord<std::min<size_t>(kWidth, 8)>(end));
        if constexpr (kWidth > 8)
            digits = digits && AreEightDigits(DigitsWord<kWidth - 8>(end - 8));
        if (digits) {
            const uint64_t number = DigitFieldValue<kWidth>(line.data(), at);
            if (number > UINT32_MAX)
                return false;
            value = static_cast<uint32_t>(number);
            return true;
        }
    }
    return ParseDecimal(line.substr(at, kWidth), value);
}

// Eight bytes as they lie in memory: whether all are hexadecimal digits (either case), tested as
// three byte ranges at once (bytes below 0x80: adding never carries into the next byte).
bool AreEightHexDigits(uint64_t word) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHighs = kOnes * 0x80;
    auto within = [word](uint64_t low, uint64_t high) {
        return (word + kOnes * (0x80 - low)) & ~(word + kOnes * (0x7F - high)) & kHighs;
    };
    return (word & kHighs) == 0 && (within('0', '9') | within('A', 'F') | within('a', 'f')) == kHighs;
}
// Their values, two digits to a byte: byte i of the result holds digits 2i and 2i + 1, the first of
// them the high half, in bytes 0, 2, 4 and 6 of the word.
uint64_t HexDigitPairs(uint64_t word) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    const uint64_t digits = (word & kOnes * 0x0F) + (word >> 6 & kOnes) * 9; // a letter has bit 6 set
    return (digits << 4 | digits >> 8) & 0x00FF00FF00FF00FFULL;
}
// The four bytes of eight hexadecimal digits in the order they are written.
uint32_t HexBytes(uint64_t pairs) {
    pairs = (pairs | pairs >> 8) & 0x0000FFFF0000FFFFULL;
    return static_cast<uint32_t>(pairs | pairs >> 16);
}

// Sixteen hexadecimal digits (either case) as the eight bytes they write, first first, into `bytes`;
// false when one is no digit. Every listing reads the member bitmap of every record: two containers at
// a time in vector registers, without a processor-specific instruction. Little-endian machines only:
// a digit pair is read as a 16-bit word, its first digit the low byte.
bool ParseSixteenHexDigits(const char* digits, uint8_t* bytes) {
    // Signed bytes: those from 0x80 on are below every range.
    using Chars = int8_t __attribute__((vector_size(16)));
    using Pairs = uint16_t __attribute__((vector_size(16)));
    using Bytes = uint8_t __attribute__((vector_size(8)));
    Chars text;
    std::memcpy(&text, digits, sizeof text);
    const Chars isDigit = (text >= '0') & (text <= '9');
    const Chars lower = text | 0x20; // only "A" to "F" and "a" to "f" become "a" to "f"
    const Chars isLetter = (lower >= 'a') & (lower <= 'f');
    const Chars valid = isDigit | isLetter;
    uint64_t halves[2];
    std::memcpy(halves, &valid, sizeof halves);
    if ((halves[0] & halves[1]) != ~uint64_t{0})
        return false;
    const Chars values = (text & 0x0F) + (isLetter & 9);
    Pairs pairs;
    std::memcpy(&pairs, &values, sizeof pairs);
    const Bytes written = __builtin_convertvector((pairs << 4 | pairs >> 8) & 0xFF, Bytes);
    std::memcpy(bytes, &written, sizeof written);
    return true;
}

// Hexadecimal digits only, at most 32 bits.
bool ParseHex(std::string_view text, uint32_t& value) {
    if (text.empty() || text.size() > 8)
        return false;
    uint32_t number = 0;
    for (char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0)
            return false;
        number = number << 4 | static_cast<uint32_t>(digit);
    }
    value = number;
    return true;
}

// The number of eight hexadecimal digits (either case). Little-endian machines only.
uint32_t HexFieldValue(const char* digits) {
    uint64_t word;
    std::memcpy(&word, digits, sizeof word);
    return __builtin_bswap32(HexBytes(HexDigitPairs(word))); // the first digits are the most significant
}

// Eight hexadecimal digits of a record line: words at a time on little-endian machines.
[[gnu::always_inline]] inline bool ParseHexField(const char* digits, uint32_t& value) {
    if constexpr (std::endian::native == std::endian::little) {
        uint64_t word;
        std::memcpy(&word, digits, sizeof word);
        if (!AreEightHexDigits(word))
            return false;
        value = HexFieldValue(digits);
        return true;
    }
    return ParseHex(std::string_view(digits, 8), value);
}

// Whether the number fields of a record line (columns 52-58, 60-61, 65-74 and 102-104) hold digits only
// and its creation time (76-83) hexadecimal digits only, as nearly every line's do: sixteen columns at
// a time, without a processor-specific instruction. Such a line's fields need no test of their own.
bool HasOnlyDigitsInFields(const char* line) {
    // Signed bytes: those from 0x80 on are below every range. A lane of -1 in a mask is a column
    // that may hold anything here (a separator, the flag, a column of another field).
    using Columns = int8_t __attribute__((vector_size(16)));
    auto at = [line](size_t column) {
        Columns columns;
        std::memcpy(&columns, line + column, sizeof columns);
        return columns;
    };
    auto digits = [](Columns columns) { return (columns >= '0') & (columns <= '9'); };
    const Columns kAnyFrom52 = {0, 0, 0, 0, 0, 0, 0, -1, 0, 0, -1, -1, -1, 0, 0, 0};
    const Columns kAnyFrom68 = {0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0};
    const Columns kHexFrom68 = {0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1};
    const Columns kAnyFrom90 = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, -1};
    const Columns from68 = at(68);
    const Columns lower = from68 | 0x20; // only "A" to "F" and "a" to "f" become "a" to "f"
    const Columns hexLetters = (lower >= 'a') & (lower <= 'f') & kHexFrom68;
    const Columns valid =
        (digits(at(52)) | kAnyFrom52) & (digits(from68) | hexLetters | kAnyFrom68) & (digits(at(90)) | kAnyFrom90);
    uint64_t halves[2];
    std::memcpy(halves, &valid, sizeof halves);
    return (halves[0] & halves[1]) == ~uint64_t{0};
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

// User j is bit (j-1)%8 of byte (j-1)/8.
bool IsMemberIn(std::span<const uint8_t> members, uint32_t user) {
    if (user == 0 || (user - 1) / 8 >= members.size())
        return false;
    return members[(user - 1) / 8] & (1u << ((user - 1) % 8));
}

} // namespace

bool PRJ::isMember(uint32_t user) const {
    return IsMemberIn(members, user);
}

bool PrjView::isMember(uint32_t user) const {
    return IsMemberIn(members(), user);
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
    return std::string(TrimmedProjectName(name));
}

namespace {

// Inlined into the record parser, which trims two fields of every line.
[[gnu::always_inline]] inline std::string_view TrimmedBlankPadded(std::string_view name) {
    // Padded names are mostly blanks: eight at a time, and in the last word with a blank-free byte the
    // blanks behind it are counted at once (little-endian: they are its high bytes).
    constexpr uint64_t kBlanks = 0x2020202020202020ULL;
    size_t end = name.size();
    for (; end >= 8; end -= 8) {
        uint64_t word;
        std::memcpy(&word, name.data() + end - 8, sizeof word);
        if (const uint64_t marks = word ^ kBlanks; marks != 0) {
            if constexpr (std::endian::native == std::endian::little)
                return std::string_view(name.data(), end - static_cast<size_t>(std::countl_zero(marks)) / 8);
            break;
        }
    }
    while (end > 0 && name[end - 1] == ' ')
        --end;
    return std::string_view(name.data(), end);
}

} // namespace

std::string_view TrimmedProjectName(std::string_view name) {
    return TrimmedBlankPadded(name);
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

bool ParseRecordView(std::string_view line, int containers, PrjView& view) {
    if (containers < 0 || containers > kMaxUserContainers ||
        line.size() != kRecordLineFixedLength + 8 * static_cast<size_t>(containers))
        return false;
    if (line[0] == '#' || line[50] != '@' || line[51] != 'n' || line[84] != '@' || line[101] != '@')
        return false;
    // The length is checked: every field is where the layout puts it.
    auto field = [&line](size_t at, size_t width) { return std::string_view(line.data() + at, width); };
    uint32_t number = 0, dataVersion = 0, dbKey = 0, created = 0, owner = 0;
    if (static_cast<uint8_t>(line[63]) < 0x20)
        return false;
    if (std::endian::native == std::endian::little && HasOnlyDigitsInFields(line.data())) {
        const uint64_t key = DigitFieldValue<10>(line.data(), 65);
        if (key > UINT32_MAX)
            return false;
        number = static_cast<uint32_t>(DigitFieldValue<7>(line.data(), 52)); // seven digits: at most the highest
        dataVersion = static_cast<uint32_t>(DigitFieldValue<2>(line.data(), 60));
        dbKey = static_cast<uint32_t>(key);
        created = HexFieldValue(line.data() + 76);
        owner = static_cast<uint32_t>(DigitFieldValue<3>(line.data(), 102));
    } else if (!ParseDecimalField<7>(line, 52, number) || number > kMaxProjectNumber ||
               !ParseDecimalField<2>(line, 60, dataVersion) || !ParseDecimalField<10>(line, 65, dbKey) ||
               !ParseHexField(line.data() + 76, created) || !ParseDecimalField<3>(line, 102, owner)) {
        return false;
    }
    view.memberCount = static_cast<size_t>(containers) * 4;
    // Two containers at a time on little-endian machines, an odd one first on its own.
    const size_t count = static_cast<size_t>(containers);
    const size_t alone = std::endian::native == std::endian::little ? count % 2 : count;
    for (size_t i = 0; i < alone; ++i) {
        uint32_t container;
        if (!ParseHexField(line.data() + 106 + 8 * i, container))
            return false;
        // The bytes as written, first first: the bitmap's order.
        if constexpr (std::endian::native == std::endian::little)
            container = __builtin_bswap32(container);
        std::memcpy(view.memberBytes.data() + 4 * i, &container, 4);
    }
    for (size_t i = alone; i < count; i += 2)
        if (!ParseSixteenHexDigits(line.data() + 106 + 8 * i, view.memberBytes.data() + 4 * i))
            return false;
    view.name = field(0, kProjectNameLength);
    view.trimmedName = TrimmedBlankPadded(view.name);
    view.host = TrimmedBlankPadded(field(85, kHostNameLength));
    view.flag = static_cast<uint8_t>(line[63]);
    view.dataVersion = static_cast<uint8_t>(dataVersion);
    view.number = number;
    view.dbKey = dbKey;
    view.created = static_cast<int32_t>(created);
    view.owner = owner;
    return true;
}

void PrjView::copyTo(PRJ& record) const {
    // Assigned, the texts and bitmap keep the storage of a record filled line after line.
    record.name.assign(name);
    record.host.assign(host);
    record.flag = flag;
    record.dataVersion = dataVersion;
    record.number = number;
    record.dbKey = dbKey;
    record.created = created;
    record.owner = owner;
    const std::span<const uint8_t> bytes = members();
    record.members.assign(bytes.begin(), bytes.end());
}

bool ParseRecordLine(std::string_view line, int containers, PRJ& record) {
    PrjView view;
    if (!ParseRecordView(line, containers, view))
        return false;
    view.copyTo(record);
    return true;
}

std::optional<PRJ> ParseRecordLine(std::string_view line, int containers) {
    PRJ record;
    if (!ParseRecordLine(line, containers, record))
        return std::nullopt;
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
