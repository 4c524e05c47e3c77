// The console window that long command-line procedures write their progress lines to.
#pragma once

#include "platform/UserInterface.h"

#include <memory>
#include <string>
#include <string_view>

/// A console window opened through the user interface. A console that could not be opened stays
/// usable and writes nothing.
class Console {
public:
    /// Opens a console window with a title; a failure shows ErrorMessageBox("lfConsoleCreate").
    explicit Console(std::string_view title);
    /// Puts the terminal's colours back when they were changed.
    ~Console();
    Console(Console&&) = default;
    Console& operator=(Console&&) = delete;
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    /// True when the console writes somewhere.
    bool valid() const;

    /// Writes a printf-style text (cp1252), converted to code page 850 when the console stream asks
    /// for it (lfperrC_IsOEMConverting).
    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    std::unique_ptr<platform::ConsoleWindow> m_window;
    bool m_coloured = false;
};

/// The colour decision: the user's terminal is there, its type is known and not "dumb", and colours
/// were not switched off with NO_COLOR.
bool ConsoleColoursWanted(const char* term, const char* noColor, bool terminalAttached);
