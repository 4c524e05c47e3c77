// The header records in series 0 of object files: the drawing header in all its layouts, the plan
// header and the legacy header, with the byte positions of their fields.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tavinf {

inline constexpr int kDrawingRecordSize = 1176;
inline constexpr int kPlanReals = 61;
inline constexpr int kLegacyReals = 70;

/// Positions within the current drawing record.
namespace drawing {
inline constexpr int kName = 4, kNameSize = 70;
inline constexpr int kSecondText = 75, kSecondTextSize = 48;
inline constexpr int kStamp1 = 124, kStamp2 = 142, kStamp3 = 288, kStamp4 = 292;
inline constexpr int kRelease = 240, kFirstDate = 248, kSecondDate = 256, kFirstReal = 264, kSecondReal = 272;
} // namespace drawing

/// Positions within the plan header.
namespace plan {
inline constexpr int kName = 0, kNameSize = 70;
inline constexpr int kSecondText = 70, kSecondTextSize = 48;
inline constexpr int kThirdText = 118, kThirdTextSize = 10;
inline constexpr int kFourthText = 128, kFourthTextSize = 32;
inline constexpr int kNumber1 = 196, kNumber2 = 200;
inline constexpr int kRelease = 280, kFirstDate = 288, kSecondDate = 296, kThirdDate = 304;
} // namespace plan

using DrawingRecord = std::array<uint8_t, kDrawingRecordSize>;

/// Whether a series length (in reals) is one of the drawing layouts 147, 139, 137, 80, 60, 44, 36.
bool IsDrawingLayout(int reals);

/// The drawing record read from series 0 of a drawing layout (`series` holds reals * 8 bytes).
DrawingRecord DrawingFromSeries(const uint8_t* series, int reals);

/// The layout (in reals) that a drawing header of this release times ten is written in.
int DrawingLayoutForRelease(long releaseTimesTen);

/// Series 0 bytes of a drawing record in a layout. Bytes the layout does not map are taken from
/// `original` when it has the layout's size (so unknown fields are carried along), else zero.
std::vector<uint8_t> SeriesFromDrawing(const DrawingRecord& record, int reals, const std::vector<uint8_t>& original);

/// Whether texts of this drawing layout and release are in the DOS character set.
bool DrawingTextsAreDos(int reals, double release);

/// The 4 bytes that a legacy header's text real carries (narrowed back, lowest byte first).
std::array<uint8_t, 4> LegacyTextBytes(uint64_t pattern);

} // namespace tavinf
