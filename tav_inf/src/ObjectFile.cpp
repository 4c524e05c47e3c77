// Reading the header series of object files in all their layouts.
#include "ObjectFile.h"

#include "HeaderLayouts.h"
#include "LittleEndian.h"
#include "RecordOpen.h"
#include "tav_inf/DosText.h"

#include "tav_inf/RecordFile.h"

#include <climits>
#include <cmath>
#include <mutex>

namespace tavinf {

namespace {

// Fixed open parameters for every object file; rule 1 means an open only succeeds when the file's
// reals are also 8 bytes, which is what lets the header code read each real as 8 bytes.
constexpr int kBlockSize = 8192;
constexpr int kRealSize = 8;
constexpr int kSeriesNameSize = 32;
constexpr int kRuleEqualSizes = 1;
constexpr int kEmptyHeader = 12;
constexpr double kOldTextRelease = 18.0;

// Copies exactly `size` bytes and does not stop at a zero byte, so fixed-width fields keep any
// padding they hold.
std::string Text(const uint8_t* bytes, int size) {
    return std::string(reinterpret_cast<const char*>(bytes), size_t(size));
}

// Converts the texts in place inside the record before copying them out, so the copied name and
// second text are already converted; thirdDate, number1, number2, thirdText and fourthText are not
// set and keep what the caller's facts held.
void FactsFromDrawing(DrawingRecord& record, int reals, HeaderFacts& facts) {
    using namespace drawing;
    facts.release = LoadLittleReal(record.data() + kRelease);
    // Conversion needs both DrawingTextsAreDos to accept this length and release, and
    // ConvertOldTexts to allow it.
    if (DrawingTextsAreDos(reals, facts.release) && ConvertOldTexts()) {
        DosToWindows(record.data() + kName, kNameSize);
        DosToWindows(record.data() + kSecondText, kSecondTextSize);
    }
    facts.firstDate = LoadLittleReal(record.data() + kFirstDate);
    facts.secondDate = LoadLittleReal(record.data() + kSecondDate);
    facts.reals[0] = LoadLittleReal(record.data() + kFirstReal);
    facts.reals[1] = LoadLittleReal(record.data() + kSecondReal);
    facts.name = Text(record.data() + kName, kNameSize);
    facts.secondText = Text(record.data() + kSecondText, kSecondTextSize);
    // The stamp is four pieces of 2, 2, 4 and 4 bytes joined into one 12-character text.
    facts.stamp = Text(record.data() + kStamp1, 2) + Text(record.data() + kStamp2, 2) +
                  Text(record.data() + kStamp3, 4) + Text(record.data() + kStamp4, 4);
}

// Plan headers are converted as one contiguous span, from the name to the end of the fourth text,
// before any text is copied; reals and stamp are not set.
void FactsFromPlan(std::vector<uint8_t>& header, HeaderFacts& facts) {
    using namespace plan;
    uint8_t* bytes = header.data();
    facts.release = LoadLittleReal(bytes + kRelease);
    // The test is strict: a release of 17.9 converts the texts, 18.0 does not.
    if (facts.release < kOldTextRelease && ConvertOldTexts())
        DosToWindows(bytes + kName, kFourthText + kFourthTextSize - kName);
    facts.firstDate = LoadLittleReal(bytes + kFirstDate);
    facts.secondDate = LoadLittleReal(bytes + kSecondDate);
    facts.thirdDate = LoadLittleReal(bytes + kThirdDate);
    // The values are read as signed 16-bit, so stored bytes FF FF give -1 and not 65535.
    facts.number1 = LoadLittle<int16_t>(bytes + kNumber1);
    facts.number2 = LoadLittle<int16_t>(bytes + kNumber2);
    facts.name = Text(bytes + kName, kNameSize);
    facts.secondText = Text(bytes + kSecondText, kSecondTextSize);
    facts.thirdText = Text(bytes + kThirdText, kThirdTextSize);
    facts.fourthText = Text(bytes + kFourthText, kFourthTextSize);
}

// Adds 19000000 only when the value is above 0.1 and below 19000000; for example 991231.0 becomes
// 19991231.0, while 0.0 and 20240101.0 pass unchanged.
double CenturyDate(double date) {
    return date > 0.1 && date < 19000000.0 ? date + 19000000.0 : date;
}

// Treats the header as an array of 8-byte reals, where real(i) reads bytes i*8 to i*8+7;
// thirdDate, number1 and number2 are left as they were.
void FactsFromLegacy(const std::vector<uint8_t>& header, HeaderFacts& facts) {
    auto real = [&](int index) { return LoadLittleReal(header.data() + index * 8); };
    facts.release = real(30);
    facts.firstDate = CenturyDate(real(31));
    facts.secondDate = CenturyDate(real(33));
    facts.reals[0] = real(34);
    facts.reals[1] = real(35);
    std::string text;
    // Each real from index 40 up to the last one is read as a raw 64-bit word, and the bytes
    // LegacyTextBytes yields for it are appended in order to build the name.
    for (int index = 40; index < kLegacyReals; ++index)
        for (uint8_t byte : LegacyTextBytes(LoadLittle<uint64_t>(header.data() + index * 8)))
            text += char(byte);
    // Cuts a longer text to the drawing name width, or pads a shorter one with zero bytes.
    text.resize(drawing::kNameSize);
    if (ConvertOldTexts())
        DosToWindows(reinterpret_cast<uint8_t*>(text.data()), text.size());
    facts.name = text;
    // The layout has no such fields, so they are filled with blanks of the widths the other
    // layouts give them.
    facts.secondText.assign(48, ' ');
    facts.thirdText.assign(10, ' ');
    facts.fourthText.assign(32, ' ');
    facts.stamp.assign(12, ' ');
}

} // namespace

namespace {

int OpenInSlot(const ObjectPath& object, int mode, int backup, bool existingOnly, int& error) {
    // Slot 1 is process-wide: setting it and opening in it must not interleave between threads.
    static std::mutex slotLock;
    std::lock_guard guard(slotLock);
    // A directory that is still longer than kMaxSlotDirectory after its separator is added is
    // refused here, and nothing is opened.
    if (!SetPathSlot(1, object.directory)) {
        error = -kRecordBadArgument;
        return -1;
    }
    const int slot = 1;
    // The name goes in with an explicit length rather than a terminator; OpenRecordFile refuses
    // lengths outside 1 to kMaxSlotName.
    const int nameLength = int(object.fileName.size());
    const int bufferCount = 1, reserved = 0;
    return OpenRecordFile(slot, nameLength, object.fileName.data(), mode, backup, bufferCount, kBlockSize, kRealSize,
                          kSeriesNameSize, reserved, kRuleEqualSizes, error, existingOnly);
}

} // namespace

// Mode 2 is read-only, and a read-only open never creates a file, so a missing file ends as not
// found.
int OpenObjectFile(const ObjectPath& object, int& error) {
    const int readOnly = 2, noBackup = 0;
    return OpenInSlot(object, readOnly, noBackup, false, error);
}

// Mode 1 is update and backup 2 asks for the ".bak" copy; existingOnly also turns a missing file
// into not found instead of creating one.
int OpenObjectFileForStamp(const ObjectPath& object, int& error) {
    const int update = 1, backup = 2;
    return OpenInSlot(object, update, backup, true, error);
}

int ReadHeaderSeries(int unit, std::vector<uint8_t>& bytes, int& reals) {
    // A damaged chain has no length that any layout uses: that is -1, not the layer's code.
    auto header = [](int code) { return code == kRecordDamagedChain || code == kRecordNoRoom ? -1 : code; };
    const int series = 0;
    // The series length is counted in reals, not bytes.
    reals = C_SERLEN(unit, series);
    if (reals < 0)
        return header(reals);
    // Returns without touching `bytes`, so the caller must not read them on 12.
    if (reals == 0)
        return kEmptyHeader;
    // With reals 40, for example, the buffer holds 320 bytes, all zeroed before the read fills
    // them.
    bytes.assign(size_t(reals) * kRealSize, 0);
    const int read = C_READ(unit, series, bytes.data(), reals);
    return read < 0 ? header(read) : 0;
}

// Opens, reads series 0, chooses a layout by the real count and then the kind, and closes the unit
// on every path once the open has succeeded; a 12 or a layer code passes through with facts
// untouched.
int ReadHeaderFacts(const ObjectPath& object, HeaderFacts& facts) {
    int error = 0;
    const int unit = OpenObjectFile(object, error);
    // The layer's code in `error` is dropped; every open failure is just -1.
    if (unit < 0)
        return -1;
    std::vector<uint8_t> header;
    int reals = 0;
    int result = ReadHeaderSeries(unit, header, reals);
    if (result == 0) {
        // The legacy length is tested before the kind, so a file of that length is read as legacy
        // whatever its extension.
        if (reals == kLegacyReals) {
            FactsFromLegacy(header, facts);
        } else if (IsDrawingFamily(object.kind) && IsDrawingLayout(reals)) {
            DrawingRecord record = DrawingFromSeries(header.data(), reals);
            FactsFromDrawing(record, reals, facts);
        } else if (!IsDrawingFamily(object.kind) && reals == kPlanReals) {
            FactsFromPlan(header, facts);
        } else {
            // A length that fits no layout for the kind, such as a drawing length in a plan file,
            // gives -1.
            result = -1;
        }
    }
    // The unit was opened read-only, so closing it writes nothing; the close result is not passed
    // on.
    C_CLOSE(unit, 0);
    return result;
}

bool ReleaseTimesTen(double release, long& result) {
    // Rounds half away from zero: 1.25 gives 12.5 and then 13, and -1.25 gives -13.
    const double scaled = std::round(release * 10.0);
    // NaN, infinities and values outside the int range return false and leave `result` unchanged,
    // even where long is wider than int.
    if (!std::isfinite(scaled) || scaled < double(INT_MIN) || scaled > double(INT_MAX))
        return false;
    result = long(scaled);
    return true;
}

} // namespace tavinf
