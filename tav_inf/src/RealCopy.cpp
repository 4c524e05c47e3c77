// Real rows are moved as bit patterns, never as floating-point values, so every pattern survives.
#include "RealCopy.h"

#include "LittleEndian.h"

#include "tav_inf/RealPattern.h"

#include <algorithm>
#include <cstring>

namespace tavinf {

namespace {

// Any size other than 4 is handled as 8; `little` decodes from little-endian, otherwise the bytes
// are taken in host order.
uint64_t LoadPattern(const uint8_t* bytes, int size, bool little) {
    if (size == 4) {
        uint32_t value;
        std::memcpy(&value, bytes, 4);
        return little ? LoadLittle<uint32_t>(bytes) : value;
    }
    uint64_t value;
    std::memcpy(&value, bytes, 8);
    return little ? LoadLittle<uint64_t>(bytes) : value;
}

void StorePattern(uint8_t* bytes, int size, uint64_t pattern, bool little) {
    if (size == 4) {
        const uint32_t value = uint32_t(pattern);
        if (little)
            StoreLittle<uint32_t>(bytes, value);
        else
            std::memcpy(bytes, &value, 4);
        return;
    }
    if (little)
        StoreLittle<uint64_t>(bytes, pattern);
    else
        std::memcpy(bytes, &pattern, 8);
}

// 4 to 8 widens and 8 to 4 narrows; equal sizes pass the pattern unchanged.
uint64_t Resize(uint64_t pattern, int fromSize, int toSize) {
    if (fromSize == toSize)
        return pattern;
    return fromSize == 4 ? WidenReal(uint32_t(pattern)) : NarrowReal(pattern);
}

// Element i is read at i*fromSize and written at i*toSize, so 3 reals widened from 4 to 8 are read
// at 0, 4 and 8 and written at 0, 8 and 16; `to` must hold count*toSize bytes.
void Copy(const uint8_t* from, size_t count, int fromSize, bool fromLittle, uint8_t* to, int toSize, bool toLittle) {
    for (size_t i = 0; i < count; ++i) {
        const uint64_t pattern = LoadPattern(from + i * fromSize, fromSize, fromLittle);
        StorePattern(to + i * toSize, toSize, Resize(pattern, fromSize, toSize), toLittle);
    }
}

} // namespace

void FileRealsToCaller(const uint8_t* file, size_t count, int fileSize, uint8_t* caller, int callerSize) {
    // File bytes are little-endian and caller memory is in host order.
    Copy(file, count, fileSize, true, caller, callerSize, false);
}

void CallerRealsToFile(const uint8_t* caller, size_t count, int callerSize, uint8_t* file, int fileSize) {
    Copy(caller, count, callerSize, false, file, fileSize, true);
}

void FileRealsToFileSize(const uint8_t* from, size_t count, int fromSize, uint8_t* to, int toSize) {
    Copy(from, count, fromSize, true, to, toSize, true);
}

void ReverseReals(uint8_t* bytes, size_t count, int realSize) {
    for (size_t i = 0; i < count; ++i)
        std::reverse(bytes + i * realSize, bytes + (i + 1) * realSize);
}

} // namespace tavinf
