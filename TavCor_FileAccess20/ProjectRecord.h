// The project record PRJ: the store's record in memory, its list layout (92 bytes with one user
// container) and its line in project.dat.
//
// List layout (little-endian): name 0-50 (50 characters blank-padded, terminated), host 51-67
// (16 characters, terminated), flag 68, data version 69, 70-71 zero, number 72, database key 76,
// creation time 80, owner 84, member bitmap from 88 (4 bytes per user container).
//
// Line layout (version 4; columns, then a line feed or a carriage return and line feed):
//   0-49 name, 50 "@", 51-58 "n" + seven digits, 59 "|", 60-61 data version, 62 "|", 63 flag character,
//   64 "|", 65-74 database key, 75 "|", 76-83 creation time (hex), 84 "@", 85-100 host, 101 "@",
//   102-104 owner, 105 "|", 106- member bitmap (two hex digits per byte, 8 per container).
// A line whose first character is "#" is a free slot.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t kProjectNameLength = 50;
inline constexpr size_t kHostNameLength = 16;
inline constexpr uint32_t kMaxProjectNumber = 9999999;
inline constexpr size_t kRecordLineFixedLength = 106; ///< without the member bitmap and line end
inline constexpr int kMaxUserContainers = 31;

/// Status bits of the flag character (stored as 0x20 plus the bits).
enum ProjectFlag : uint8_t {
    kFlagLocked = 0x01,   ///< checked out on its own
    kFlagMovedOut = 0x04, ///< moved out with a host check-out
    kFlagByName = 0x08,   ///< directory named after the project
    kFlagLink = 0x20,     ///< the entry is a link file
};

/// One project.
struct PRJ {
    std::string name;    ///< blank-padded to 50 characters
    std::string host;    ///< at most 16 characters, no padding
    uint8_t flag = 0x20; ///< 0x20 plus ProjectFlag bits
    uint8_t dataVersion = 0;
    uint32_t number = 0; ///< 0 = none
    uint32_t dbKey = 0;
    int32_t created = 0;          ///< seconds since 1970, 0 = unknown
    uint32_t owner = 0;           ///< user number, 0 = none
    std::vector<uint8_t> members; ///< 4 bytes per user container; user j is bit (j-1)%8 of byte (j-1)/8

    uint8_t status() const { return static_cast<uint8_t>(flag - 0x20); }
    void setStatus(uint8_t bits) { flag = static_cast<uint8_t>(0x20 + bits); }
    bool isMember(uint32_t user) const;
    void setMember(uint32_t user, bool on);
    bool operator==(const PRJ&) const = default;
};

/// A record as its line holds it, for passes that read every line and keep nothing: the texts are views
/// into the line and valid only as long as it is.
struct PrjView {
    std::string_view name;        ///< blank-padded to 50 characters
    std::string_view trimmedName; ///< the name without its padding
    std::string_view host;        ///< without padding
    uint8_t flag = 0x20;
    uint8_t dataVersion = 0;
    uint32_t number = 0;
    uint32_t dbKey = 0;
    int32_t created = 0;
    uint32_t owner = 0;
    size_t memberCount = 0;                                  ///< bytes of memberBytes in use
    std::array<uint8_t, 4 * kMaxUserContainers> memberBytes; ///< as PRJ::members

    uint8_t status() const { return static_cast<uint8_t>(flag - 0x20); }
    std::span<const uint8_t> members() const { return {memberBytes.data(), memberCount}; }
    bool isMember(uint32_t user) const;
    /// The record as a PRJ, its storage reused.
    void copyTo(PRJ& record) const;
};

/// The decimal digits of a number below 100,000,000, zero-padded to eight, as the bytes of a word in
/// the order they are written (the first digit at the lowest address). Listings write a number for
/// every record: the digits come from a few multiplications, without a loop or a table.
inline uint64_t EightDigitText(uint32_t number) {
    // Two halves of four digits, each split into two pairs, each pair into two digits, all lanes at
    // once: x / 100 is x * 5243 >> 19 below 43,699, x / 10 is x * 103 >> 10 below 179.
    const uint64_t halves = number / 10000 | uint64_t{number % 10000} << 32;
    const uint64_t hundreds = (halves * 5243 >> 19) & 0x0000007F0000007FULL;
    const uint64_t pairs = hundreds | (halves - hundreds * 100) << 16;
    const uint64_t tens = (pairs * 103 >> 10) & 0x000F000F000F000FULL;
    const uint64_t digits = (tens | (pairs - tens * 10) << 8) | 0x3030303030303030ULL;
    if constexpr (std::endian::native == std::endian::big)
        return __builtin_bswap64(digits);
    return digits;
}

/// The name padded with blanks (or cut) to 50 characters.
std::string PadProjectName(std::string_view name);
/// The name without trailing blanks.
std::string TrimProjectName(std::string_view name);
/// The same as a view into `name`.
std::string_view TrimmedProjectName(std::string_view name);

/// The record's line without line end, for `containers` user containers.
std::string FormatRecordLine(const PRJ& record, int containers);
/// Parses a record line (without line end) of 106 + 8 x containers characters; nothing for a free
/// slot or a malformed line.
std::optional<PRJ> ParseRecordLine(std::string_view line, int containers);
/// The same into `record`, whose storage is reused when lines are parsed one after another. False,
/// `record` left as it was, for a free slot or a malformed line.
bool ParseRecordLine(std::string_view line, int containers, PRJ& record);

/// The one parser of record lines: the same lines as ParseRecordLine, seen through `view`.
bool ParseRecordView(std::string_view line, int containers, PrjView& view);

/// The list layout: 88 + 4 x containers bytes.
std::vector<uint8_t> ToListBytes(const PRJ& record);
/// Reads the list layout; nothing when it is shorter than 92 bytes or not terminated.
std::optional<PRJ> FromListBytes(const std::vector<uint8_t>& bytes);
