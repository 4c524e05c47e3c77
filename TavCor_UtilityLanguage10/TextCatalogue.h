// A catalogue of numbered texts, read from its file format, and the filling of a text's placeholders.
//
// Catalogue format (UTF-8 text, one entry per line):
//
//     # a comment
//     2500400.1 = Copy the project %1 to the computer %2?
//
// An entry is "<text number>.<line> = <text>": both numbers are positive decimal integers; blanks
// around "=" and at both ends of the text are dropped. Blank lines and lines whose first non-blank
// character is "#" are ignored. Escapes in the text: \n line feed, \r carriage return, \t tab,
// \s blank (to keep a blank at either end), \\ backslash. %1 to %9 are placeholders for the caller's
// arguments, %% a percent sign. A line ending in CR LF counts as ending in LF. Texts are stored in
// Windows-1252; a character that code page cannot hold becomes "?" and the entry is listed as a
// problem. Malformed lines and repeated keys are skipped and listed as problems; the first entry of a
// key counts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// One line of a catalogue that could not be taken as it stands.
struct CatalogueProblem {
    int line = 0; ///< 1-based line of the catalogue file
    std::string what;
};

/// The texts of one language, by text number and line.
class TextCatalogue {
public:
    /// Parses catalogue bytes; never fails, bad lines end up in problems().
    static TextCatalogue parse(std::string_view utf8);
    /// Reads and parses a catalogue file (native path); nothing when the file cannot be read.
    static std::optional<TextCatalogue> load(const std::string& nativePath);

    /// The cp1252 text of (number, line), or null when the catalogue has none.
    const std::string* find(int number, int line) const;
    size_t size() const { return m_texts.size(); }
    const std::vector<CatalogueProblem>& problems() const { return m_problems; }

private:
    static uint64_t key(int number, int line);
    std::unordered_map<uint64_t, std::string> m_texts;
    std::vector<CatalogueProblem> m_problems;
};

/// The single arguments of an argument text: a leading blank is dropped; the arguments are separated
/// by the character 0x1E when the text holds one (so "#" may appear inside an argument), else by "#".
/// A separator at the very end only closes the last argument.
std::vector<std::string> SplitTextArguments(std::string_view arguments);

/// The text with %1 to %9 replaced by the arguments (a missing argument gives nothing) and %% by "%".
/// Any other "%" stays as it is.
std::string FillTextPlaceholders(std::string_view text, const std::vector<std::string>& arguments);
