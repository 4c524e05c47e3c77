// The query commands of one project: exists, number, database key and directory. Names come
// blank-padded to 50 characters.
#pragma once

#include <optional>
#include <string>
#include <string_view>

/// 0 when the project is in the administration, else the look-up's code. Shows nothing.
int ProjectExist(std::string_view name);

/// The project's number: written as "%07d\n" into the output file when one is given (an unknown
/// project leaves the file empty), else shown. 0, the look-up's code, or -1 when the file cannot be
/// opened or written.
int ProjectGetNumber(const std::optional<std::string>& outputFile, std::string_view name);

/// The project's database key, as ProjectGetNumber ("%d\n").
int ProjectGetDbKey(const std::optional<std::string>& outputFile, std::string_view name);

/// The project's directory: written with a line feed into the output file when one is given, with a
/// beep when the look-up failed; without an output file only the beep sounds, whatever the result.
/// The look-up's result, or -1 when the file cannot be opened or written.
int ProjectGetPath(std::string_view name, const std::optional<std::string>& outputFile);
