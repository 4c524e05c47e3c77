// One file's object information, as the tool prints it.
#pragma once

#include <ctime>
#include <string>

namespace tavinfo {

struct ObjectReport {
    std::string path;
    int result = 0;
    int systemError = 0; ///< errno of looking at the path, when that failed
    int kind = -1;
    int release = -1; ///< release times ten
    time_t times[3] = {0, 0, 0};
    int number1 = 0, number2 = 0;
    double reals[2] = {0, 0};
    std::string name, secondText, thirdText, fourthText; ///< UTF-8, trailing blanks removed
    std::string stamp;                                   ///< the 12 bytes as they are
};

/// Asks the library about one file.
ObjectReport ReportFor(const std::string& path);

/// Why a file has no object information, in words: "no such file", "not a record file", ...; empty
/// for a report without failure.
std::string FailureReason(const ObjectReport& report);

/// "drawing", "plan", "assistant", "numbered drawing", "numbered plan" or "unknown".
const char* KindName(int kind);
/// YYYY-MM-DD in local time, or empty for the time 0.
std::string DateText(time_t time);
/// "20.3" for 203.
std::string ReleaseText(int releaseTimesTen);

/// Aligned text, one block per file.
std::string FormatText(const ObjectReport& report);
/// One JSON object.
std::string FormatJson(const ObjectReport& report);

} // namespace tavinfo
