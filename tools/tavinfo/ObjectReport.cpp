// Gathering and formatting the object information of one file.
#include "ObjectReport.h"

#include "tav_inf/tav_inf.h"

#include "platform/Encoding.h"
#include "platform/ProductPath.h"
#include "tav_inf/RecordFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <sys/stat.h>

namespace tavinfo {

namespace {

/// The text up to its first zero, without trailing blanks, as UTF-8.
std::string CleanText(const char* text) {
    // std::string stops at the first zero byte, so the library must leave a zero inside each
    // buffer. Only blanks are trimmed: "Plan A  " becomes "Plan A". Trimming happens before the
    // conversion to UTF-8, where a blank is still one byte.
    std::string value(text);
    while (!value.empty() && value.back() == ' ')
        value.pop_back();
    return platform::Cp1252ToUtf8(value);
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

/// The stamp with bytes that are not printable ASCII as \xNN.
std::string VisibleStamp(const std::string& stamp) {
    // A backslash is escaped as well (\x5C), so every \x in the output starts an escape. For
    // example, a zero byte shows as \x00.
    std::string out;
    for (unsigned char c : stamp) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += char(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    return out;
}

// When DateText gives no date, the field is JSON null rather than an empty string.
std::string JsonDate(time_t time) {
    const std::string text = DateText(time);
    return text.empty() ? "null" : JsonString(text);
}

// The stream keeps its default six significant digits, so 1234567.0 prints as 1.23457e+06.
std::string Real(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

} // namespace

// stat runs first so a missing path or a directory is recorded as an errno value. The library is
// asked in every case, and FailureReason prefers systemError when both failed.
ObjectReport ReportFor(const std::string& path) {
    ObjectReport report;
    report.path = path;
    struct stat status {};
    if (::stat(platform::ToNativePath(path).c_str(), &status) != 0)
        report.systemError = errno;
    else if (S_ISDIR(status.st_mode))
        report.systemError = EISDIR;
    // Each buffer has room for its text and a terminating zero; the stamp's 13 bytes hold 12 stamp
    // bytes plus one.
    char name[71] = "", second[49] = "", third[11] = "", fourth[33] = "", stamp[13] = "";
    report.result = COR_GetObjectInfo(path.c_str(), &report.kind, &report.release, &report.times[0], &report.times[1],
                                      &report.times[2], &report.number1, &report.number2, report.reals, name, second,
                                      third, fourth, stamp);
    report.name = CleanText(name);
    report.secondText = CleanText(second);
    report.thirdText = CleanText(third);
    report.fourthText = CleanText(fourth);
    // Exactly 12 bytes are copied, so zero bytes inside the stamp survive; only trailing zeros are
    // removed afterwards.
    report.stamp.assign(stamp, 12);
    while (!report.stamp.empty() && report.stamp.back() == '\0')
        report.stamp.pop_back();
    return report;
}

// Any code outside these five is "unknown", including the -1 a report keeps when the library sets
// no kind.
const char* KindName(int kind) {
    switch (kind) {
    case 0:
        return "drawing";
    case 33:
        return "plan";
    case 71:
        return "assistant";
    case 32:
        return "numbered drawing";
    case 69:
        return "numbered plan";
    default:
        return "unknown";
    }
}

// Time 0 stands for no date. A time that localtime_r cannot convert also gives the empty text.
// tm_year counts from 1900 and tm_mon from 0, hence the corrections.
std::string DateText(time_t time) {
    if (time == 0)
        return {};
    std::tm calendar{};
    if (!localtime_r(&time, &calendar))
        return {};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", calendar.tm_year + 1900, calendar.tm_mon + 1, calendar.tm_mday);
    return text;
}

// 203 gives "20" + "." + "3" = "20.3". A negative release, such as the report's default -1, is
// shown as "-".
std::string ReleaseText(int releaseTimesTen) {
    if (releaseTimesTen < 0)
        return "-";
    return std::to_string(releaseTimesTen / 10) + "." + std::to_string(releaseTimesTen % 10);
}

std::string FormatText(const ObjectReport& report) {
    std::ostringstream out;
    out << report.path << "\n";
    // The label is padded to 12 characters after two blanks, so values start in column 15.
    // Trailing blanks are cut, so an empty value leaves only the label.
    auto line = [&](const char* label, const std::string& value) {
        char padded[16];
        std::snprintf(padded, sizeof padded, "  %-12s", label);
        std::string text = padded + value;
        while (text.back() == ' ')
            text.pop_back();
        out << text << "\n";
    };
    // A failed report shows the reason and, when the library set one, the kind; it shows no other
    // field.
    if (report.result != 0) {
        line("error", FailureReason(report));
        if (report.kind >= 0)
            line("kind", std::to_string(report.kind) + " (" + KindName(report.kind) + ")");
        return out.str();
    }
    line("kind", std::to_string(report.kind) + " (" + KindName(report.kind) + ")");
    line("release", ReleaseText(report.release));
    line("first date", DateText(report.times[0]));
    line("second date", DateText(report.times[1]));
    line("third date", DateText(report.times[2]));
    line("numbers", std::to_string(report.number1) + " " + std::to_string(report.number2));
    line("reals", Real(report.reals[0]) + " " + Real(report.reals[1]));
    line("name", report.name);
    line("second text", report.secondText);
    line("third text", report.thirdText);
    line("fourth text", report.fourthText);
    line("stamp", VisibleStamp(report.stamp));
    return out.str();
}

// The errno text from stat comes first. Otherwise the library's code is mapped to words, and any
// unmapped code is shown as a number.
std::string FailureReason(const ObjectReport& report) {
    if (report.result == 0)
        return {};
    if (report.systemError != 0)
        return std::strerror(report.systemError);
    switch (report.result) {
    case -1:
        return "not a drawing, plan or assistant file";
    case 12:
        return "the header holds no object information";
    case tavinf::kRecordNotARecordFile:
        return "not a record file";
    case tavinf::kRecordDamagedChain:
        return "the record file is damaged";
    case tavinf::kRecordAlreadyOpen:
        return "the file is in use";
    default:
        return "the record file cannot be read (code " + std::to_string(report.result) + ")";
    }
}

// path, result, kind and kindName are always present. "error" appears only on failure and the
// other fields only on success. release stays the raw number times ten, for example 203.
std::string FormatJson(const ObjectReport& report) {
    std::ostringstream out;
    out << "{\"path\": " << JsonString(platform::Cp1252ToUtf8(report.path)) << ", \"result\": " << report.result
        << ", \"kind\": " << report.kind << ", \"kindName\": " << JsonString(KindName(report.kind));
    if (report.result != 0)
        out << ", \"error\": " << JsonString(FailureReason(report));
    if (report.result == 0) {
        out << ", \"release\": " << report.release << ", \"firstDate\": " << JsonDate(report.times[0])
            << ", \"secondDate\": " << JsonDate(report.times[1]) << ", \"thirdDate\": " << JsonDate(report.times[2])
            << ", \"number1\": " << report.number1 << ", \"number2\": " << report.number2 << ", \"reals\": ["
            << Real(report.reals[0]) << ", " << Real(report.reals[1]) << "]"
            << ", \"name\": " << JsonString(report.name) << ", \"secondText\": " << JsonString(report.secondText)
            << ", \"thirdText\": " << JsonString(report.thirdText)
            << ", \"fourthText\": " << JsonString(report.fourthText)
            << ", \"stamp\": " << JsonString(platform::Cp1252ToUtf8(report.stamp));
    }
    out << "}";
    return out.str();
}

} // namespace tavinfo
