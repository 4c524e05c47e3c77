// Each older drawing layout is a list of pieces copied between the file's series bytes and the
// current record; reading and writing walk the same list in opposite directions.
#include "HeaderLayouts.h"

#include "LittleEndian.h"

#include "tav_inf/RealPattern.h"

#include <cstring>
#include <span>

namespace tavinf {

namespace {

// A piece copies `size` bytes between offset seriesFrom of the series and offset recordFrom of the
// record.
struct Piece {
    int seriesFrom;
    int size;
    int recordFrom;
};

// 147 reals of 8 bytes are 1176 bytes, exactly the record, so the current layout copies one to
// one.
constexpr Piece kCurrent[] = {{0, 1176, 0}};
// 488 + 624 = 1112 = 139 * 8. Record bytes 488..551 are not mapped and keep their starting values.
constexpr Piece k139[] = {{0, 488, 0}, {488, 624, 552}};
constexpr Piece k137[] = {{0, 484, 4}, {484, 608, 552}};
constexpr Piece k80[] = {{0, 484, 4}, {484, 152, 552}};
// The three oldest layouts share their first six pieces. 60 and 44 differ only in the length of
// the last piece, and 36 lacks it; series bytes 118..119 and 280..287 are skipped.
constexpr Piece k60[] = {{0, 70, 4},    {70, 48, 75},    {120, 16, 126}, {136, 32, 144},
                         {168, 4, 176}, {176, 104, 184}, {288, 192, 296}};
constexpr Piece k44[] = {{0, 70, 4},    {70, 48, 75},    {120, 16, 126}, {136, 32, 144},
                         {168, 4, 176}, {176, 104, 184}, {288, 64, 296}};
constexpr Piece k36[] = {{0, 70, 4}, {70, 48, 75}, {120, 16, 126}, {136, 32, 144}, {168, 4, 176}, {176, 104, 184}};

// The layout is found by series length alone; any other length gives an empty list.
std::span<const Piece> PiecesOf(int reals) {
    switch (reals) {
    case 147:
        return kCurrent;
    case 139:
        return k139;
    case 137:
        return k137;
    case 80:
        return k80;
    case 60:
        return k60;
    case 44:
        return k44;
    case 36:
        return k36;
    default:
        return {};
    }
}

// Fields that an older layout does not map keep these defaults instead of zero.
DrawingRecord StartingRecord() {
    DrawingRecord record{};
    for (int at : {152, 156, 176})
        StoreLittle<int32_t>(record.data() + at, -9999);
    for (int at : {264, 272, 280, 288})
        StoreLittleReal(record.data() + at, -1.0);
    StoreLittle<int32_t>(record.data() + 188, -1);
    return record;
}

} // namespace

bool IsDrawingLayout(int reals) {
    return !PiecesOf(reals).empty();
}

DrawingRecord DrawingFromSeries(const uint8_t* series, int reals) {
    // With an unknown length no piece is copied, so the result is the starting record.
    DrawingRecord record = StartingRecord();
    for (const Piece& piece : PiecesOf(reals))
        std::memcpy(record.data() + piece.recordFrom, series + piece.seriesFrom, piece.size);
    return record;
}

// For example, release 20.5 passed as 205 gives 139, 202 gives 137, and anything below 180 gives
// 36; layout 44 is never chosen here.
int DrawingLayoutForRelease(long releaseTimesTen) {
    if (releaseTimesTen >= 210)
        return 147;
    if (releaseTimesTen >= 203)
        return 139;
    if (releaseTimesTen >= 201)
        return 137;
    if (releaseTimesTen >= 190)
        return 80;
    if (releaseTimesTen >= 180)
        return 60;
    return 36;
}

std::vector<uint8_t> SeriesFromDrawing(const DrawingRecord& record, int reals, const std::vector<uint8_t>& original) {
    std::vector<uint8_t> series(size_t(reals) * 8, 0);
    // The original is used only when its size matches exactly; otherwise unmapped bytes are zero.
    if (original.size() == series.size())
        series = original;
    for (const Piece& piece : PiecesOf(reals))
        std::memcpy(series.data() + piece.seriesFrom, record.data() + piece.recordFrom, piece.size);
    return series;
}

bool DrawingTextsAreDos(int reals, double release) {
    return (reals == 60 || reals == 44 || reals == 36) && release < 18.0;
}

// The narrowed pattern is split lowest byte first, whatever the host's byte order.
std::array<uint8_t, 4> LegacyTextBytes(uint64_t pattern) {
    const uint32_t narrowed = NarrowReal(pattern);
    return {uint8_t(narrowed), uint8_t(narrowed >> 8), uint8_t(narrowed >> 16), uint8_t(narrowed >> 24)};
}

} // namespace tavinf
