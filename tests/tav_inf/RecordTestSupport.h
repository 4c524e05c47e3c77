// Small helpers for the record file tests: opening by full path and reading whole series.
#pragma once

#include "tav_inf/RecordFile.h"

#include <string>
#include <vector>

namespace tavinftest {

struct OpenArgs {
    int mode = 2;
    int blockSize = 8192;
    int realSize = 8;
    int nameSize = 0;
    int rule = 1;
    int backup = 0;
};

/// C_OPEN with slot -1; returns the unit or -1 with the code (positive) in `error`.
inline int Open(const std::string& path, const OpenArgs& args, int& error) {
    const int slot = -1, length = int(path.size()), buffers = 1, reserved = 0;
    return tavinf::C_OPEN(slot, length, path.data(), args.mode, args.backup, buffers, args.blockSize, args.realSize,
                          args.nameSize, reserved, args.rule, error);
}

/// The whole series as bytes of the caller's real size; empty with `result` set on failure.
inline std::vector<unsigned char> ReadAll(int unit, int series, int realSize, int& result) {
    const int length = tavinf::C_SERLEN(unit, series);
    if (length < 0) {
        result = length;
        return {};
    }
    std::vector<unsigned char> bytes(size_t(length) * realSize + 1);
    result = tavinf::C_READ(unit, series, bytes.data(), length);
    bytes.resize(result > 0 ? size_t(result) * realSize : 0);
    return bytes;
}

inline std::string AsString(const std::vector<unsigned char>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

} // namespace tavinftest
