// Progress lines to the procedure's console (none when there is no console) and failure reports to
// the message output.
#pragma once

#include <string>
#include <string_view>

class Console;

/// Writes a progress line when there is a console.
void Progress(Console* console, const char* format, ...) __attribute__((format(printf, 2, 3)));
/// Shows a failure (warning kind) through the message output.
void Failure(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// A string_view as a terminated string for the formats above.
inline std::string Text(std::string_view text) {
    return std::string(text);
}
