// The texts of network and socket error numbers.
#pragma once

#include <string>

/// The text of a network (2100 to 2999), socket (10000 to 11999) or system error number, without a
/// trailing line break; "Unknown WSA error [<n>]" when there is none.
std::string NetworkErrorText(int error);
