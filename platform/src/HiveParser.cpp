// Reading the registry editor's export text into a hive tree, line by line with a cursor so that a
// text may span lines and every problem names its line.
#include "platform/HiveFormat.h"

#include "platform/Encoding.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

// Hive names compared against folded text, so they are written in upper case.
constexpr std::string_view kMachineRoot = "HKEY_LOCAL_MACHINE";
constexpr std::string_view kUserRoot = "HKEY_CURRENT_USER";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view TrimEnd(std::string_view text) {
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

/// Where the keys of a text go.
struct ParseRules {
    // Empty only through ParseHive without a hive; then keys naming either root are both taken
    // into the same tree.
    std::optional<Hive> hive;     ///< the hive parsed into (nothing: keys of either hive are taken)
    bool importing = false;       ///< keys of other hives are passed over instead of refused
    std::optional<Hive> unrooted; ///< importing: the hive of keys without a hive name
    HiveImport* report = nullptr; ///< importing
    bool ansi = false;            ///< a REGEDIT4 file: the strings in its hex values are Windows-1252
};

/// Hex values of these types hold strings (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ).
bool HoldsStrings(uint32_t type) {
    return type == 1 || type == 2 || type == 7;
}

// A single pass over the text. m_pos is the cursor and m_line the 1-based line number for
// problems. A [key] line sets m_key and m_haveKey (and m_skipping while importing), and the value
// lines that follow apply to that key.
class HiveParser {
public:
    HiveParser(std::string_view text, HiveData& data, HiveProblem& problem, const ParseRules& rules)
        : m_text(text), m_data(data), m_problem(problem), m_rules(rules) {}

    bool run() {
        const std::string_view header = TrimEnd(restOfLineAndSkip());
        if (header != kHiveHeader && header != kRegedit4Header)
            return fail(1, "not a hive: the first line must be \"" + std::string(kHiveHeader) + "\" or \"" +
                               std::string(kRegedit4Header) + "\"");
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (IsBlank(c)) {
                ++m_pos;
            } else if (c == '\n') {
                ++m_pos;
                ++m_line;
            } else if (c == ';') {
                restOfLineAndSkip();
            } else if (c == '[') {
                if (!section())
                    return false;
            } else if (c == '"' || c == '@') {
                if (!value())
                    return false;
            } else {
                return fail(m_line, "a [key] or a \"name\"=value line expected");
            }
        }
        return true;
    }

private:
    // Always returns false, so callers can write `return fail(...)`.
    bool fail(size_t line, std::string what) {
        m_problem.line = line;
        m_problem.what = std::move(what);
        return false;
    }

    /// The text up to the end of the current line; the cursor moves past the line break.
    std::string_view restOfLineAndSkip() {
        size_t end = m_text.find('\n', m_pos);
        if (end == std::string_view::npos)
            end = m_text.size();
        const std::string_view line = m_text.substr(m_pos, end - m_pos);
        m_pos = end;
        if (m_pos < m_text.size()) {
            ++m_pos;
            ++m_line;
        }
        return line;
    }

    bool section() {
        // The line is taken before restOfLineAndSkip, which moves m_line past the break.
        const size_t line = m_line;
        std::string_view text = TrimEnd(restOfLineAndSkip());
        if (text.size() < 2 || text.back() != ']')
            return fail(line, "']' missing at the end of the key line");
        text = text.substr(1, text.size() - 2);
        // "[-KEY]" deletes KEY with its subtree. For example, "[-HKEY_CURRENT_USER\Software\X]"
        // deletes Software\X when the User hive is parsed.
        const bool deleting = !text.empty() && text.front() == '-';
        if (deleting)
            text.remove_prefix(1);
        std::string why;
        std::optional<Hive> owner;
        if (!relativeToHive(text, owner, why)) {
            if (!m_rules.importing)
                return fail(line, why);
            const std::string_view root = text.substr(0, text.find('\\'));
            m_rules.report->skipped.push_back(
                {line, "a key of " + std::string(root) + ", which is not kept here: skipped with its values"});
            return passOver(deleting);
        }
        if (m_rules.importing) {
            // When importing, a key must name its hive unless the caller named one for unrooted
            // keys.
            if (!owner && !m_rules.unrooted)
                return fail(line, "key without a hive name: write [HKEY_LOCAL_MACHINE\\...] or "
                                  "[HKEY_CURRENT_USER\\...], or name the hive for such keys");
            if (owner.value_or(*m_rules.unrooted) != *m_rules.hive)
                return passOver(deleting);
        }
        why = HiveData::keyPathProblem(text);
        if (!why.empty())
            return fail(line, why);
        // Deleting leaves m_haveKey false, so a value line after a deletion is refused as "value
        // outside a key".
        m_skipping = false;
        count();
        m_haveKey = !deleting;
        if (deleting) {
            m_data.deleteKey(text);
        } else {
            m_key = text;
            m_data.createKey(m_key);
        }
        return true;
    }

    /// A section that belongs elsewhere: its values are read, checked and passed over.
    bool passOver(bool deleting) {
        // Values under this section are still parsed, so syntax errors are reported, but apply and
        // deletion check m_skipping and change nothing.
        m_skipping = true;
        m_haveKey = !deleting;
        return true;
    }

    void count() {
        if (m_rules.report)
            ++m_rules.report->applied;
    }

    /// Drops a leading hive name and tells the hive it named; a key of another root is refused, and
    /// outside an import a key of the other hive too.
    bool relativeToHive(std::string_view& key, std::optional<Hive>& owner, std::string& why) const {
        const size_t slash = key.find('\\');
        const std::string first = FoldHiveName(key.substr(0, slash));
        // A first component without the HKEY_ prefix is already relative and is kept as it is. The
        // prefix is compared after folding, so case does not matter.
        if (first.rfind("HKEY_", 0) != 0)
            return true;
        const bool machine = first == kMachineRoot;
        if (!machine && first != kUserRoot) {
            why = "keys of " + std::string(key.substr(0, slash)) + " do not belong to this hive";
            return false;
        }
        owner = machine ? Hive::Machine : Hive::User;
        if (!m_rules.importing && m_rules.hive && *m_rules.hive != *owner) {
            why = "a key of " + std::string(machine ? kMachineRoot : kUserRoot) + " in a hive of " +
                  std::string(machine ? kUserRoot : kMachineRoot);
            return false;
        }
        // Only the hive name is removed. A bare "[HKEY_CURRENT_USER]" leaves an empty key, which
        // keyPathProblem then refuses as "key name missing".
        key = slash == std::string_view::npos ? std::string_view{} : key.substr(slash + 1);
        return true;
    }

    bool value() {
        const size_t line = m_line;
        if (!m_haveKey)
            return fail(line, "value outside a key");
        std::string name;
        // '@' is the default value: its name stays empty.
        if (m_text[m_pos] == '@')
            ++m_pos;
        else if (!quoted(name))
            return false;
        const std::string why = HiveData::valueNameProblem(name);
        if (!why.empty())
            return fail(line, why);
        skipBlanks();
        if (m_pos >= m_text.size() || m_text[m_pos] != '=')
            return fail(m_line, "'=' missing after the value name");
        ++m_pos;
        skipBlanks();

        const std::string_view rest = m_text.substr(m_pos);
        // Folding the first six characters makes "dword:", "DWORD:" and "Hex(" all match. Shorter
        // rests simply match nothing.
        const std::string lead = FoldHiveName(rest.substr(0, 6));
        if (rest.starts_with('"')) {
            HiveValue data;
            if (!quoted(data.text))
                return false;
            apply(name, data);
        } else if (lead == "DWORD:") {
            m_pos += 6;
            // Parsing "dword:0000002a" gives the number 42; at most 8 digits are taken, so the
            // number always fits in 32 bits.
            HiveValue data = HiveValue::Dword(0);
            if (!hexNumber(data.number, "dword:"))
                return false;
            apply(name, data);
        } else if (lead.starts_with("HEX:") || lead.starts_with("HEX(")) {
            // The hex type is 3 unless a hex(n) prefix sets data.number to n.
            HiveValue data = HiveValue::Hex(3, {});
            if (!hexValue(data))
                return false;
            apply(name, data);
        } else if (rest.starts_with('-')) {
            ++m_pos;
            if (!m_skipping) {
                count();
                m_data.deleteValue(m_key, name);
            }
        } else {
            // An unknown "type:" word gets its own message, with the type cut to 12 characters;
            // any other text after '=' gets the general one.
            const std::string_view word = rest.substr(0, rest.find_first_of(" \t\r\n"));
            const size_t colon = word.find(':');
            if (colon != std::string_view::npos && colon > 0)
                return fail(m_line, "value type \"" + std::string(word.substr(0, std::min(colon, size_t{12}))) +
                                        "\" unknown (texts, dword:, hex: and hex(n): are)");
            return fail(m_line, "value missing after '=': write \"text\", dword:0000002a, hex:01,02 or -");
        }
        skipBlanks();
        // Only blanks may follow a value before the line break or the end of the text; the break
        // itself is consumed by run.
        if (m_pos < m_text.size() && m_text[m_pos] != '\n')
            return fail(m_line, "unexpected text after the value");
        return true;
    }

    /// A "..." text with \\ and \" escapes, which may run over several lines.
    bool quoted(std::string& out) {
        // The opening line is kept so that an unclosed text is reported where it began, not at the
        // end of the file.
        const size_t start = m_line;
        ++m_pos;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c == '"')
                return true;
            // A line break inside the text is kept in it, and the count keeps later problems on
            // the right line.
            if (c == '\n')
                ++m_line;
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the very last byte leaves the loop and is reported as an unclosed
            // text.
            if (m_pos >= m_text.size())
                break;
            const char escaped = m_text[m_pos++];
            if (escaped != '\\' && escaped != '"')
                return fail(m_line, std::string("unknown escape \\") + escaped + " (write \\\\ for a backslash)");
            out += escaped;
        }
        return fail(start, "text not closed with '\"'");
    }

    void apply(const std::string& name, const HiveValue& data) {
        if (m_skipping)
            return;
        count();
        m_data.setValue(m_key, name, data);
    }

    static uint32_t DigitValue(char c) {
        // Called only after isHexDigit, so `c` is 0-9, a-f or A-F; for example 'F' gives 15.
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return static_cast<uint32_t>(lower <= '9' ? lower - '0' : lower - 'a' + 10);
    }

    bool isHexDigit() const {
        return m_pos < m_text.size() && std::isxdigit(static_cast<unsigned char>(m_text[m_pos]));
    }

    bool hexNumber(uint32_t& number, std::string_view after) {
        size_t digits = 0;
        number = 0;
        while (isHexDigit()) {
            if (++digits > 8)
                return fail(m_line, std::string(after) + " number longer than 8 hex digits");
            number = number * 16 + DigitValue(m_text[m_pos++]);
        }
        // With no digits, fail sets the problem and returns false through the ||.
        return digits > 0 || fail(m_line, "hex digits missing after " + std::string(after));
    }

    /// "hex:" or "hex(n):" and the bytes, which may go on over lines ending in "\\".
    bool hexValue(HiveValue& data) {
        // Skips "hex", whose case was already accepted through the folded lead; the cursor is then
        // on '(' or ':'.
        m_pos += 3;
        if (m_text[m_pos] == '(') {
            ++m_pos;
            if (!hexNumber(data.number, "hex("))
                return false;
            if (m_pos >= m_text.size() || m_text[m_pos] != ')')
                return fail(m_line, "')' missing after the type of hex(");
            ++m_pos;
        }
        if (m_pos >= m_text.size() || m_text[m_pos] != ':')
            return fail(m_line, "':' missing after hex");
        ++m_pos;
        if (!hexBytes(data.bytes))
            return false;
        // The older editor wrote the strings in hex values in the window code page.
        if (m_rules.ansi && HoldsStrings(data.number))
            data.bytes = Utf8ToUtf16Le(Cp1252ToUtf8(data.bytes));
        return true;
    }

    bool hexBytes(std::string& bytes) {
        for (;;) {
            // Blanks may sit around bytes and commas; a line break or the end of the text ends the
            // value, which is why a trailing comma before the break is accepted.
            skipBlanks();
            if (m_pos >= m_text.size() || m_text[m_pos] == '\n')
                return true;
            // A backslash continues the data on the next line and may be followed only by blanks.
            // For example, "01,02,\" followed by a line " ff" gives the bytes 01 02 ff.
            if (m_text[m_pos] == '\\') {
                ++m_pos;
                skipBlanks();
                if (m_pos < m_text.size() && m_text[m_pos] != '\n')
                    return fail(m_line, "unexpected text after '\\' in hex data");
                if (m_pos < m_text.size()) {
                    ++m_pos;
                    ++m_line;
                }
                continue;
            }
            uint32_t byte = 0;
            size_t digits = 0;
            // One or two digits make a byte, so "1" is 01 and "1ab" reads as 1a followed by b,
            // which then needs a comma.
            while (digits < 2 && isHexDigit()) {
                byte = byte * 16 + DigitValue(m_text[m_pos++]);
                ++digits;
            }
            if (digits == 0)
                return fail(m_line, "hex digits expected in the data");
            bytes += static_cast<char>(byte);
            skipBlanks();
            if (m_pos < m_text.size() && m_text[m_pos] == ',')
                ++m_pos;
            else if (m_pos < m_text.size() && m_text[m_pos] != '\n' && m_text[m_pos] != '\\')
                return fail(m_line, "',' expected between the bytes of hex data");
        }
    }

    void skipBlanks() {
        while (m_pos < m_text.size() && IsBlank(m_text[m_pos]))
            ++m_pos;
    }

    std::string_view m_text;
    HiveData& m_data;
    HiveProblem& m_problem;
    // A copy of the rules; the report it points to is shared with the caller and updated through
    // count and the skipped list.
    ParseRules m_rules;
    size_t m_pos = 0;
    size_t m_line = 1;
    std::string m_key;
    bool m_haveKey = false;
    bool m_skipping = false; ///< the current section belongs to another hive
};

bool Parse(std::string_view bytes, HiveData& data, HiveProblem& problem, ParseRules rules) {
    std::string decoded;
    bool unicode = true;
    // An FF FE mark means UTF-16LE, which is decoded to UTF-8. An EF BB BF mark is dropped. Text
    // with neither mark is taken as 8-bit.
    if (bytes.starts_with("\xFF\xFE")) {
        decoded = Utf16LeToUtf8(bytes.substr(2));
        bytes = decoded;
    } else if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    } else {
        unicode = false;
    }
    // Text of only blanks and line breaks is an empty hive and succeeds without changing `data`.
    if (bytes.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return true;
    // ansi is set whenever the text begins with the REGEDIT4 header, whatever its encoding. The
    // whole text is recoded from Windows-1252 only when it had no byte-order mark.
    rules.ansi = bytes.starts_with(kRegedit4Header);
    if (rules.ansi && !unicode) {
        decoded = Cp1252ToUtf8(bytes);
        bytes = decoded;
    }
    return HiveParser(bytes, data, problem, rules).run();
}

} // namespace

bool ParseHive(std::string_view bytes, HiveData& data, HiveProblem& problem, std::optional<Hive> hive) {
    ParseRules rules;
    rules.hive = hive;
    return Parse(bytes, data, problem, rules);
}

bool ParseImport(std::string_view bytes, Hive hive, std::optional<Hive> unrooted, HiveData& data, HiveProblem& problem,
                 HiveImport& report) {
    ParseRules rules;
    rules.hive = hive;
    rules.importing = true;
    rules.unrooted = unrooted;
    rules.report = &report;
    // Keys naming a root are filed by that root; keys without one go to `unrooted`, and only keys
    // of `hive` are applied.
    return Parse(bytes, data, problem, rules);
}

} // namespace platform
