// Copies of real rows between the caller's memory (host order, the caller's real size) and a
// file's blocks (little-endian, the file's real size), widening or narrowing where sizes differ.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavinf {

/// `count` reals from file bytes of `fileSize` to caller memory of `callerSize`.
void FileRealsToCaller(const uint8_t* file, size_t count, int fileSize, uint8_t* caller, int callerSize);
/// `count` reals from caller memory to file bytes.
void CallerRealsToFile(const uint8_t* caller, size_t count, int callerSize, uint8_t* file, int fileSize);
/// `count` reals from file bytes of one size to file bytes of another.
void FileRealsToFileSize(const uint8_t* from, size_t count, int fromSize, uint8_t* to, int toSize);
/// Turns the bytes of every real around, in place.
void ReverseReals(uint8_t* bytes, size_t count, int realSize);

} // namespace tavinf
