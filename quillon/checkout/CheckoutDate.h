// The date text of the check-out records and the check-out dialog's clock.
#pragma once

#include <ctime>
#include <string>

/// "Weekday, d.mm.yyyy   hh:mm:ss" of a moment in local time, with the English weekday name and the
/// hour blank-padded to two places ("Monday, 7.03.2026    9:05:01").
std::string FormatCheckoutDate(std::time_t moment);

/// The date text of now.
std::string CheckoutDateNow();
