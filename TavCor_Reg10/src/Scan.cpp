// scanf-style conversions with checked ranges.
#include "TavCor_Reg10/src/Scan.h"

namespace tavcor {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void SkipSpace(ScanCursor& cursor) {
    while (cursor.pos < cursor.text.size() && IsSpace(cursor.text[cursor.pos]))
        ++cursor.pos;
}

/// Sign and magnitude of a decimal number; nothing when no digit follows or it exceeds 32 bits.
struct SignedMagnitude {
    bool negative = false;
    uint64_t magnitude = 0;
};

std::optional<SignedMagnitude> ScanMagnitude(ScanCursor& cursor) {
    // Works on a copy, so a failed scan leaves the caller's cursor where it was.
    ScanCursor at = cursor;
    SkipSpace(at);
    SignedMagnitude number;
    if (at.pos < at.text.size() && (at.text[at.pos] == '+' || at.text[at.pos] == '-'))
        number.negative = at.text[at.pos++] == '-';
    size_t digitsStart = at.pos;
    while (at.pos < at.text.size() && at.text[at.pos] >= '0' && at.text[at.pos] <= '9') {
        number.magnitude = number.magnitude * 10 + static_cast<uint64_t>(at.text[at.pos] - '0');
        // Checked after every digit, so the magnitude stays far inside 64 bits; "4294967296" fails
        // on its last digit.
        if (number.magnitude > UINT32_MAX)
            return std::nullopt;
        ++at.pos;
    }
    if (at.pos == digitsStart)
        return std::nullopt;
    cursor = at;
    return number;
}

} // namespace

std::optional<uint32_t> ScanUnsigned(ScanCursor& cursor) {
    auto number = ScanMagnitude(cursor);
    if (!number)
        return std::nullopt;
    uint32_t value = static_cast<uint32_t>(number->magnitude);
    // A minus wraps as "%u" does in C: "-1" gives 4294967295 and "-0" gives 0.
    return number->negative ? 0u - value : value;
}

std::optional<int32_t> ScanSigned(ScanCursor& cursor) {
    // Scanning through a copy means a magnitude that fits 32 unsigned bits but not 32 signed bits
    // leaves the cursor untouched.
    ScanCursor at = cursor;
    auto number = ScanMagnitude(at);
    if (!number)
        return std::nullopt;
    int64_t value =
        number->negative ? -static_cast<int64_t>(number->magnitude) : static_cast<int64_t>(number->magnitude);
    // "-2147483648" fits and "2147483648" does not; the 64-bit value makes both checks exact.
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    cursor = at;
    return static_cast<int32_t>(value);
}

std::optional<std::string_view> ScanWord(ScanCursor& cursor) {
    ScanCursor at = cursor;
    SkipSpace(at);
    size_t start = at.pos;
    while (at.pos < at.text.size() && !IsSpace(at.text[at.pos]))
        ++at.pos;
    // White space alone, or the end of the text, is no word, and the cursor stays put.
    if (at.pos == start)
        return std::nullopt;
    cursor = at;
    return at.text.substr(start, at.pos - start);
}

bool ScanLiteral(ScanCursor& cursor, char literal) {
    // No white space is skipped, so after "12" in "12 .5" the dot is not matched.
    if (cursor.pos >= cursor.text.size() || cursor.text[cursor.pos] != literal)
        return false;
    ++cursor.pos;
    return true;
}

} // namespace tavcor
