// Parsing of the text catalogues and filling of placeholders.
#include "TavCor_UtilityLanguage10/TextCatalogue.h"

#include "platform/Encoding.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

/// A positive decimal number that fills the whole text.
std::optional<int> PositiveNumber(std::string_view text) {
    int value = 0;
    // from_chars accepts no leading blank or "+", and it reports an error when the value overflows
    // int. "12a" fails the end check, and "0" fails the value check.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value <= 0)
        return std::nullopt;
    return value;
}

/// Resolves the escapes; nothing for an unknown escape or a backslash at the end.
std::optional<std::string> Unescape(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            result += text[i];
            continue;
        }
        // A backslash as the last character has nothing to escape.
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
        case 'n':
            result += '\n';
            break;
        case 'r':
            result += '\r';
            break;
        case 't':
            result += '\t';
            break;
        // Trimming happens before unescaping, so "\sHi" keeps its leading blank: it becomes " Hi".
        case 's':
            result += ' ';
            break;
        case '\\':
            result += '\\';
            break;
        default:
            return std::nullopt;
        }
    }
    return result;
}

} // namespace

uint64_t TextCatalogue::key(int number, int line) {
    // The number fills the high 32 bits and the line the low 32 bits. Since both are positive,
    // distinct pairs never share a key: (2500400, 1) and (2500401, 1) differ in the high half.
    return (static_cast<uint64_t>(static_cast<uint32_t>(number)) << 32) | static_cast<uint32_t>(line);
}

TextCatalogue TextCatalogue::parse(std::string_view utf8) {
    TextCatalogue catalogue;
    int lineNumber = 0;
    while (!utf8.empty()) {
        const size_t end = utf8.find('\n');
        std::string_view line = utf8.substr(0, end);
        // A last line without a line feed is taken whole, because find returns npos.
        utf8.remove_prefix(end == std::string_view::npos ? utf8.size() : end + 1);
        // The counter also advances for blank and comment lines, so each problem names the real
        // file line.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = Trim(line);
        if (line.empty() || line.front() == '#')
            continue;

        auto problem = [&](std::string what) { catalogue.m_problems.push_back({lineNumber, std::move(what)}); };
        const size_t equals = line.find('=');
        const size_t dot = line.find('.');
        if (equals == std::string_view::npos || dot == std::string_view::npos || dot > equals) {
            problem("expected <text number>.<line> = <text>");
            continue;
        }
        const std::optional<int> number = PositiveNumber(Trim(line.substr(0, dot)));
        const std::optional<int> textLine = PositiveNumber(Trim(line.substr(dot + 1, equals - dot - 1)));
        if (!number || !textLine) {
            problem("text number and line must be positive numbers");
            continue;
        }
        const std::optional<std::string> text = Unescape(Trim(line.substr(equals + 1)));
        if (!text) {
            problem("unknown escape or backslash at the end");
            continue;
        }
        bool replaced = false;
        std::string cp1252 = platform::Utf8ToCp1252(*text, &replaced);
        // The entry is still stored, with "?" in place of the characters that could not be
        // converted.
        if (replaced)
            problem("character not in Windows-1252, shown as ?");
        // emplace does not overwrite an existing key, so the earlier entry stays.
        if (!catalogue.m_texts.emplace(key(*number, *textLine), std::move(cp1252)).second)
            problem("repeated text number and line; the first one counts");
    }
    return catalogue;
}

std::optional<TextCatalogue> TextCatalogue::load(const std::string& nativePath) {
    // The file is opened in binary so that line endings reach parse() unchanged; parse() then
    // drops the CR of each CR LF.
    std::ifstream file(nativePath, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad())
        return std::nullopt;
    return parse(bytes.str());
}

const std::string* TextCatalogue::find(int number, int line) const {
    const auto found = m_texts.find(key(number, line));
    // The pointer stays valid as long as the catalogue exists, because nothing modifies the map
    // after parse().
    return found == m_texts.end() ? nullptr : &found->second;
}

std::vector<std::string> SplitTextArguments(std::string_view arguments) {
    std::vector<std::string> result;
    // Only one leading blank is dropped.
    if (!arguments.empty() && arguments.front() == ' ')
        arguments.remove_prefix(1);
    if (arguments.empty())
        return result;
    // "x#y\x1Ez" gives "x#y" and "z". Without 0x1E, "a##b#" gives "a", "", "b".
    const char separator = arguments.find('\x1E') != std::string_view::npos ? '\x1E' : '#';
    while (!arguments.empty()) {
        const size_t end = arguments.find(separator);
        result.emplace_back(arguments.substr(0, end));
        arguments.remove_prefix(end == std::string_view::npos ? arguments.size() : end + 1);
    }
    return result;
}

std::string FillTextPlaceholders(std::string_view text, const std::vector<std::string>& arguments) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // At the end of the text, `next` is '\0', so a trailing "%" is copied as it is.
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        // Only one digit is read: with the argument "P", "%10" gives "P0". A missing argument is
        // skipped, but the two characters are still consumed.
        if (text[i] == '%' && next >= '1' && next <= '9') {
            const size_t index = static_cast<size_t>(next - '1');
            if (index < arguments.size())
                result += arguments[index];
            ++i;
        } else if (text[i] == '%' && next == '%') {
            result += '%';
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}
