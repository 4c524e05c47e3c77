// Reading numbers and words out of texts the way the C library's scanf reads "%u", "%d" and "%s",
// without its undefined behaviour: a number that does not fit its type does not match.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tavcor {

/// A text cursor: the functions skip leading white space and advance `pos` only when they match.
struct ScanCursor {
    std::string_view text;
    size_t pos = 0;
};

/// "%u": white space, an optional sign, decimal digits; a minus wraps as in C. At most 32 bits.
std::optional<uint32_t> ScanUnsigned(ScanCursor& cursor);
/// "%d": white space, an optional sign, decimal digits; the value must fit 32 signed bits.
std::optional<int32_t> ScanSigned(ScanCursor& cursor);
/// "%s": white space, then the characters up to the next white space (at least one).
std::optional<std::string_view> ScanWord(ScanCursor& cursor);
/// A literal character of the format (no white space is skipped before it).
bool ScanLiteral(ScanCursor& cursor, char literal);

} // namespace tavcor
