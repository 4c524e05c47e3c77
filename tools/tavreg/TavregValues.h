// The data of each value type on the command line, as reg.exe takes and shows it.
#pragma once

#include "platform/Settings.h"

#include <optional>
#include <string>

namespace tavreg {

/// The type's name ("REG_SZ", "REG_MULTI_SZ", ...) for query.
std::string TypeName(platform::SettingValue::Type type);

/// The data as query shows it: texts as they are (a multi-string's items joined by "\0"), numbers as
/// 0x hex, everything else as upper-case hex digits.
std::string DataText(const platform::SettingValue& value);

/// The value that `add /t TYPE /d DATA` means (DATA already Windows-1252 for the string types);
/// nothing with `error` set when the type is unknown or the data does not fit it. REG_MULTI_SZ
/// items are separated by `separator` ("\0" unless /s gives one).
std::optional<platform::SettingValue> ValueFromData(const std::string& type, const std::string& data,
                                                    const std::string& separator, std::string& error);

/// True for the types whose data is text that the terminal hands over in UTF-8.
bool IsTextType(const std::string& type);

} // namespace tavreg
