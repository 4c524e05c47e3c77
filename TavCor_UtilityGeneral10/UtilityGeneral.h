// General utilities of the product: command-line splitting, the console/log stream, dates and
// small string helpers. Texts are cp1252.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

/// Splits a command line by the Windows rules for quotes and blanks into at most `argc` words
/// (the caller passes the limit in `argc`, 20 for the dispatcher) and gives the count back in `argc`.
/// False for too many words or a bad format; `argv` is then empty.
bool String2ArgcArgv(std::string_view commandLine, int& argc, std::vector<std::string>& argv);

/// Prints a progress or error line to the console/log stream.
void lfperrC(std::string_view text);
/// Prints the name with the text of the last run-time error (errno).
void lf_perror(std::string_view name);
/// 1 selects console output (the console window is opened on the first line); any other mode
/// selects standard error and closes that window.
void lfperrC_SetMode(int mode);
/// True when console output must be converted to the OEM code page (850).
bool lfperrC_IsOEMConverting();
/// Writes a block of system information (program, computer, user, system, time) to a stream.
void lfPrintSystemInfo(std::FILE* stream);

/// Formats a date as "DD.MM.YYYY".
std::string kgdate(int day, int month, int year);

/// The text cut to `n` characters (shorter texts stay as they are).
std::string StringLaenge0(std::string_view text, size_t n);
/// Upper case (cp1252) of the first `n` characters, in place.
void StringGross(std::string& text, size_t n);

/// Shows an error text in a box (error icon) through the user interface; the caption is ProgramName().
void ErrorMessageBox(std::string_view text);

/// The full path of the running program (native, from /proc/self/exe); empty when it cannot be read.
std::string ProgramFilePath();
/// The running program's file name without directory and extension ("quillon").
std::string ProgramName();
