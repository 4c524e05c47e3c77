// The values of the store's callers (typed, Windows-1252) and the forms a hive file keeps them in.
#pragma once

#include "platform/HiveFormat.h"
#include "platform/Settings.h"

namespace platform {

/// How a value is kept: REG_SZ as a quoted text, REG_DWORD as dword:, every other type in hex, with
/// its strings in UTF-16LE and their terminators as Windows keeps them.
HiveValue StoredForm(const SettingValue& value);

/// The value a stored form holds. A string in hex ends at its terminator, a multi-string at its
/// empty item; a number shorter than its type takes the bytes there are, as Windows' callers do.
SettingValue ReadStoredForm(const HiveValue& stored);

} // namespace platform
