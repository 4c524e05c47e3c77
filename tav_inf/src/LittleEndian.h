// Loads and stores of little-endian values in byte buffers, independent of the host's order.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace tavinf {

// A size of 2 or 4 picks its own swap; every other size takes the 64-bit swap.
template <typename T> T ByteSwap(T value) {
    if constexpr (sizeof(T) == 2)
        return static_cast<T>(__builtin_bswap16(static_cast<uint16_t>(value)));
    else if constexpr (sizeof(T) == 4)
        return static_cast<T>(__builtin_bswap32(static_cast<uint32_t>(value)));
    else
        return static_cast<T>(__builtin_bswap64(static_cast<uint64_t>(value)));
}

// memcpy allows unaligned buffers. Only big-endian hosts swap; little-endian hosts use the bytes
// as they are.
template <typename T> T LoadLittle(const void* bytes) {
    T value;
    std::memcpy(&value, bytes, sizeof value);
    if constexpr (std::endian::native == std::endian::big)
        value = ByteSwap(value);
    return value;
}

// The value is swapped before the copy, so the buffer always ends up little-endian.
template <typename T> void StoreLittle(void* bytes, T value) {
    if constexpr (std::endian::native == std::endian::big)
        value = ByteSwap(value);
    std::memcpy(bytes, &value, sizeof value);
}

// The 8 bytes are the real's bit pattern, reinterpreted without any numeric conversion.
inline double LoadLittleReal(const void* bytes) {
    return std::bit_cast<double>(LoadLittle<uint64_t>(bytes));
}

inline void StoreLittleReal(void* bytes, double value) {
    StoreLittle<uint64_t>(bytes, std::bit_cast<uint64_t>(value));
}

} // namespace tavinf
