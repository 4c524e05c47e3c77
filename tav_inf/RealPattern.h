// Bit-exact conversion between 4-byte and 8-byte real patterns, as the record files use it for
// units of mixed real sizes. Narrowing a widened pattern gives back the same 4 bytes, so texts
// packed into reals survive.
#pragma once

#include <cstdint>

namespace tavinf {

/// 4-byte pattern to 8-byte pattern: zero stays zero; otherwise sign and top exponent bit stay,
/// three bits with the complement of the top exponent bit follow, then the remaining 30 bits.
uint64_t WidenReal(uint32_t pattern);

/// The exact inverse of WidenReal: drops the three bits behind the top exponent bit.
uint32_t NarrowReal(uint64_t pattern);

} // namespace tavinf
