// COR_GetObjectVersion and COR_GetObjectInfo: the release and header facts of object files.
#include "tav_inf/tav_inf.h"

#include "ObjectFile.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>

namespace tavinf {

namespace {

/// A YYYYMMDD real as local midnight without daylight saving; 0 stays 0.
time_t DateToTime(double date) {
    // Values that are not finite or lie outside int range give -1 before the cast to long, which
    // could overflow.
    if (!std::isfinite(date) || date >= double(INT_MAX) || date <= double(INT_MIN))
        return time_t(-1);
    // Any fraction of the real is dropped.
    const long number = long(date);
    if (number == 0)
        return 0;
    std::tm calendar{};
    // The last two digits are the day, the next two the month (tm_mon counts from 0), and the rest
    // the year.
    calendar.tm_mday = int(number % 100);
    calendar.tm_mon = int((number / 100) % 100) - 1;
    calendar.tm_year = int(number / 10000) - 1900;
    // tm_isdst 0 makes mktime treat the time as standard time; out-of-range days or months are
    // normalised by mktime.
    calendar.tm_isdst = 0;
    return std::mktime(&calendar);
}

void CopyText(char* target, const std::string& text, size_t size) {
    // size + 1 bytes are cleared, so the text always ends with a terminator; a longer text is cut,
    // and the 71-byte name holds at most 70 characters.
    std::memset(target, 0, size + 1);
    std::memcpy(target, text.data(), std::min(size, text.size()));
}

int ObjectInfo(const char* path, int* kind, int* release, time_t* firstTime, time_t* secondTime, time_t* thirdTime,
               int* number1, int* number2, double twoReals[2], char name[71], char secondText[49], char thirdText[11],
               char fourthText[33], char stamp[13]) {
    // Any null output gives -1 before anything is written.
    if (!kind || !release || !firstTime || !secondTime || !thirdTime || !number1 || !number2 || !twoReals || !name ||
        !secondText || !thirdText || !fourthText || !stamp)
        return -1;
    *kind = -1;
    *release = -1;
    *number1 = 0;
    *number2 = 0;
    // Kind, release, numbers and texts are reset first, so a later failure leaves them at these
    // values; times and reals are then not written.
    name[0] = secondText[0] = thirdText[0] = fourthText[0] = stamp[0] = 0;
    const std::optional<ObjectPath> object = ClassifyObjectPath(path);
    // A path that cannot be classified returns -1 with kind still -1.
    if (!object)
        return -1;
    *kind = object->kind;
    HeaderFacts facts;
    // A read failure returns its own code with kind already set.
    if (const int result = ReadHeaderFacts(*object, facts); result != 0)
        return result;
    long scaled = 0;
    // A release that cannot be scaled by ten gives -1.
    if (!ReleaseTimesTen(facts.release, scaled))
        return -1;
    *release = int(scaled);
    *firstTime = DateToTime(facts.firstDate);
    *secondTime = DateToTime(facts.secondDate);
    *thirdTime = DateToTime(facts.thirdDate);
    *number1 = facts.number1;
    *number2 = facts.number2;
    twoReals[0] = facts.reals[0];
    twoReals[1] = facts.reals[1];
    CopyText(name, facts.name, 70);
    CopyText(secondText, facts.secondText, 48);
    CopyText(thirdText, facts.thirdText, 10);
    CopyText(fourthText, facts.fourthText, 32);
    CopyText(stamp, facts.stamp, 12);
    return 0;
}

} // namespace

} // namespace tavinf

// The release times ten is divided by ten, so 205 gives 20. Any failure or exception gives -1.
extern "C" TAV_INF_EXPORT int COR_GetObjectVersion(const char* path) {
    try {
        const std::optional<tavinf::ObjectPath> object = tavinf::ClassifyObjectPath(path);
        tavinf::HeaderFacts facts;
        long scaled = 0;
        if (!object || tavinf::ReadHeaderFacts(*object, facts) != 0 || !tavinf::ReleaseTimesTen(facts.release, scaled))
            return -1;
        return int(scaled / 10);
    } catch (...) {
        return -1;
    }
}

extern "C" TAV_INF_EXPORT int COR_GetObjectInfo(const char* path, int* kind, int* release, time_t* firstTime,
                                                time_t* secondTime, time_t* thirdTime, int* number1, int* number2,
                                                double twoReals[2], char name[71], char secondText[49],
                                                char thirdText[11], char fourthText[33], char stamp[13]) {
    // Every exception is caught here, so none crosses the C interface.
    try {
        return tavinf::ObjectInfo(path, kind, release, firstTime, secondTime, thirdTime, number1, number2, twoReals,
                                  name, secondText, thirdText, fourthText, stamp);
    } catch (...) {
        return -1;
    }
}
