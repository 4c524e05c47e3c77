// Opening an object file through the record file layer and reading its header series.
#pragma once

#include "ObjectPath.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavinf {

/// Opens a classified object file in its directory's slot for reading: block size 8192, 8-byte
/// reals, 32-byte series names, real-size rule 1. The unit, or -1 with the layer's positive code in
/// `error`.
int OpenObjectFile(const ObjectPath& object, int& error);

/// The same for an update that must not destroy the file: it must already be a record file (a file
/// of 0 or 12 bytes is refused, not rebuilt), and it is first copied to its name + ".bak".
int OpenObjectFileForStamp(const ObjectPath& object, int& error);

/// Reads series 0: 0 with its bytes and length in reals, 12 when it is empty, or a layer code.
int ReadHeaderSeries(int unit, std::vector<uint8_t>& bytes, int& reals);

/// Everything the exports report from a header.
struct HeaderFacts {
    double release = 0;
    double firstDate = 0, secondDate = 0, thirdDate = 0;
    int number1 = 0, number2 = 0;
    double reals[2] = {-1.0, -1.0};
    std::string name, secondText, thirdText, fourthText, stamp;
};

/// Reads the header of an object file of this kind. 0, 12 for an empty header, -1 for an open
/// failure or a length no layout uses, or a code of the layer.
int ReadHeaderFacts(const ObjectPath& object, HeaderFacts& facts);

/// Release times ten, rounded half away from zero; false when the real is no usable number.
bool ReleaseTimesTen(double release, long& result);

} // namespace tavinf
