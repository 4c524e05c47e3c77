// Builds record files byte by byte from a description, independently of the layer that reads them,
// so that tests get small exact fixtures (damaged ones included) and benchmarks get object files.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

/// What a record file holds. Series get their blocks one after another from block 1, in series
/// order, unless `chainOverride` replaces the chain table that results.
struct RecordFileSpec {
    uint16_t blockSize = 8192;
    int version = -1;                     ///< -1: the version the block size gives
    uint8_t realSize = 8;                 ///< byte 11 of the header
    uint8_t nameSize = 0;                 ///< byte 10; names come from `names`
    uint8_t byteOrderMark = 0;            ///< byte 1
    std::map<int, std::string> series;    ///< series number -> content bytes
    std::map<int, std::string> names;     ///< series number -> name (cut or zero-padded to nameSize)
    std::vector<uint16_t> chainOverride;  ///< when not empty, the stored chain table
    std::vector<uint16_t> statusOverride; ///< when not empty, the stored status table
    /// Reals of the file's size are stored big-endian (the content of a file marked 0x80).
    bool bigEndianReals = false;
    size_t trailingBytes = 0; ///< zero bytes appended after the tables
};

/// The bytes of the file.
std::string BuildRecordFile(const RecordFileSpec& spec);

/// Little-endian bytes of 8-byte reals.
std::string Reals8(std::initializer_list<double> values);
std::string Reals8(const std::vector<double>& values);
/// Little-endian bytes of 4-byte reals.
std::string Reals4(std::initializer_list<float> values);

} // namespace testsupport
