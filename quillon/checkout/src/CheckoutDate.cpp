// The date text of the check-out records.
#include "quillon/checkout/CheckoutDate.h"

#include <cstdio>

namespace {

// Indexed by `tm_wday`, where 0 is Sunday.
constexpr const char* kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

} // namespace

std::string FormatCheckoutDate(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    char text[96];
    // The weekday name comes first. The day is unpadded, the month has two digits and the year
    // four. Three spaces stand before the time, whose hour is space-padded to two characters.
    std::snprintf(text, sizeof text, "%s, %d.%02d.%4d   %2d:%02d:%02d", kWeekdays[local.tm_wday % 7], local.tm_mday,
                  local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::string CheckoutDateNow() {
    return FormatCheckoutDate(std::time(nullptr));
}
