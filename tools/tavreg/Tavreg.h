// tavreg: the settings store on the command line, modelled on Windows' reg.exe.
#pragma once

#include "platform/Settings.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tavreg {

/// Where a command reads its answers and writes its text (UTF-8).
struct Console {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

/// One command line, understood. Names, key and data are Windows-1252, the file name as given.
struct Request {
    std::string command; ///< query, add, delete, export, import
    platform::Hive hive = platform::Hive::Machine;
    bool hiveGiven = true; ///< import may leave it out: the file names the hives
    std::string key;
    std::optional<std::string> valueName; ///< /v NAME, or "" for /ve
    bool allValues = false;               ///< /va
    std::string type = "REG_SZ";          ///< /t
    std::optional<std::string> data;      ///< /d
    bool force = false;                   ///< /f
    bool recursive = false;               ///< /s
    bool overwriteFile = false;           ///< /y
    bool utf8 = false;                    ///< export --utf8
    std::string separator = "\\0";        ///< add /s: between the items of REG_MULTI_SZ data
    std::string file;
};

/// Understands the arguments after the program name; on failure `error` says what is wrong.
std::optional<Request> ParseRequest(const std::vector<std::string>& arguments, Console& console, std::string& error);

/// "HKEY_LOCAL_MACHINE" or "HKEY_CURRENT_USER".
std::string HiveName(platform::Hive hive);

/// Runs one command line and gives the exit code: 0 on success, 1 on failure.
int RunTavreg(std::vector<std::string> arguments, Console& console);

} // namespace tavreg
