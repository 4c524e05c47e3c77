// Object files for the tests: drawing headers in every layout, plan and legacy headers, written as
// record files with the fixture builder.
#pragma once

#include "tav_inf/RealPattern.h"

#include "tests/support/RecordFileBuilder.h"
#include "tests/support/TestEnvironment.h"

#include <cstring>
#include <string>

namespace tavinftest {

/// The facts a drawing header fixture carries.
struct DrawingFacts {
    std::string name = "Ground floor";
    std::string secondText = "Second";
    double release = 20.3;
    double firstDate = 20090214;
    double secondDate = 20100301;
    double reals[2] = {1.25, -3.5};
    std::string stamp = "ABCDEFGHIJKL"; ///< 12 bytes, where the layout has a stamp
};

inline void PutReal(std::string& bytes, size_t at, double value) {
    std::memcpy(bytes.data() + at, &value, 8);
}

inline void PutText(std::string& bytes, size_t at, const std::string& text) {
    std::memcpy(bytes.data() + at, text.data(), text.size());
}

/// Series 0 of a drawing header in a layout of 147, 139, 137, 80, 60, 44 or 36 reals.
inline std::string DrawingSeries(int reals, const DrawingFacts& facts) {
    std::string bytes(size_t(reals) * 8, '\0');
    const bool oldest = reals <= 60;
    const size_t shift = reals == 137 || reals == 80 ? 4 : 0; // these start at record byte 4
    if (oldest) {
        PutText(bytes, 0, facts.name);
        PutText(bytes, 70, facts.secondText);
        PutReal(bytes, 232, facts.release);
        PutReal(bytes, 240, facts.firstDate);
        PutReal(bytes, 248, facts.secondDate);
        PutReal(bytes, 256, facts.reals[0]);
        PutReal(bytes, 264, facts.reals[1]);
        return bytes;
    }
    PutText(bytes, 4 - shift, facts.name);
    PutText(bytes, 75 - shift, facts.secondText);
    PutText(bytes, 124 - shift, facts.stamp.substr(0, 2));
    PutText(bytes, 142 - shift, facts.stamp.substr(2, 2));
    PutReal(bytes, 240 - shift, facts.release);
    PutReal(bytes, 248 - shift, facts.firstDate);
    PutReal(bytes, 256 - shift, facts.secondDate);
    PutReal(bytes, 264 - shift, facts.reals[0]);
    PutReal(bytes, 272 - shift, facts.reals[1]);
    PutText(bytes, 288 - shift, facts.stamp.substr(4, 8));
    return bytes;
}

/// A record file whose series 0 holds `header` (and series 1 a little more, as object files do).
inline std::string ObjectFile(const std::string& header) {
    testsupport::RecordFileSpec spec;
    spec.nameSize = 32;
    if (!header.empty())
        spec.series[0] = header;
    spec.series[1] = testsupport::Reals8({1, 2, 3});
    spec.names[0] = "HEADER";
    return testsupport::BuildRecordFile(spec);
}

/// A legacy header of 70 reals: release, dates, two reals and a text packed 4 characters a real.
inline std::string LegacySeries(double release, double firstDate, double secondDate, const std::string& text) {
    std::string bytes(70 * 8, '\0');
    PutReal(bytes, 30 * 8, release);
    PutReal(bytes, 31 * 8, firstDate);
    PutReal(bytes, 33 * 8, secondDate);
    PutReal(bytes, 34 * 8, 7.5);
    PutReal(bytes, 35 * 8, 8.5);
    std::string padded = text;
    padded.resize(120, ' ');
    for (int i = 0; i < 30; ++i) {
        uint32_t pattern = 0;
        for (int k = 3; k >= 0; --k)
            pattern = (pattern << 8) | uint8_t(padded[size_t(i * 4 + k)]);
        const uint64_t widened = tavinf::WidenReal(pattern);
        std::memcpy(bytes.data() + (40 + i) * 8, &widened, 8);
    }
    return bytes;
}

} // namespace tavinftest
