// Reading the registry editor's export text into a hive tree, line by line with a cursor so that a
// text may span lines and every problem names its line.
#include "platform/HiveFormat.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

constexpr std::string_view kMachineRoot = "HKEY_LOCAL_MACHINE";
constexpr std::string_view kUserRoot = "HKEY_CURRENT_USER";

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

/// The registry editor writes UTF-16LE; the hive itself is UTF-8. Lone surrogates become U+FFFD.
std::string Utf16LeToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() / 2);
    auto unit = [&](size_t i) {
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    };
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            const char16_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? char32_t{0xFFFD} : char32_t{u});
    }
    return out;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view TrimEnd(std::string_view text) {
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

class HiveParser {
public:
    HiveParser(std::string_view text, HiveData& data, HiveProblem& problem, std::optional<Hive> hive)
        : m_text(text), m_data(data), m_problem(problem), m_hive(hive) {}

    bool run() {
        if (TrimEnd(restOfLineAndSkip()) != kHiveHeader)
            return fail(1, "not a hive: the first line must be \"" + std::string(kHiveHeader) + "\"");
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
        const size_t line = m_line;
        std::string_view text = TrimEnd(restOfLineAndSkip());
        if (text.size() < 2 || text.back() != ']')
            return fail(line, "']' missing at the end of the key line");
        text = text.substr(1, text.size() - 2);
        const bool deleting = !text.empty() && text.front() == '-';
        if (deleting)
            text.remove_prefix(1);
        std::string why;
        if (!relativeToHive(text, why))
            return fail(line, why);
        why = HiveData::keyPathProblem(text);
        if (!why.empty())
            return fail(line, why);
        m_haveKey = !deleting;
        if (deleting) {
            m_data.deleteKey(text);
        } else {
            m_key = text;
            m_data.createKey(m_key);
        }
        return true;
    }

    /// Drops a leading hive name; a key of another hive or another root is refused.
    bool relativeToHive(std::string_view& key, std::string& why) const {
        const size_t slash = key.find('\\');
        const std::string first = FoldHiveName(key.substr(0, slash));
        if (first.rfind("HKEY_", 0) != 0)
            return true;
        const bool machine = first == kMachineRoot;
        if (!machine && first != kUserRoot) {
            why = "keys of " + std::string(key.substr(0, slash)) + " do not belong to this hive";
            return false;
        }
        if (m_hive && (*m_hive == Hive::Machine) != machine) {
            why = "a key of " + std::string(machine ? kMachineRoot : kUserRoot) + " in a hive of " +
                  std::string(machine ? kUserRoot : kMachineRoot);
            return false;
        }
        key = slash == std::string_view::npos ? std::string_view{} : key.substr(slash + 1);
        return true;
    }

    bool value() {
        const size_t line = m_line;
        if (!m_haveKey)
            return fail(line, "value outside a key");
        std::string name;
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
        if (rest.starts_with('"')) {
            SettingValue data;
            if (!quoted(data.text))
                return false;
            m_data.setValue(m_key, name, data);
        } else if (FoldHiveName(rest.substr(0, 6)) == "DWORD:") {
            m_pos += 6;
            SettingValue data{SettingValue::Type::Dword, {}, 0};
            if (!hexNumber(data.number))
                return false;
            m_data.setValue(m_key, name, data);
        } else if (rest.starts_with('-')) {
            ++m_pos;
            m_data.deleteValue(m_key, name);
        } else {
            const std::string_view word = rest.substr(0, rest.find_first_of(" \t\r\n"));
            const size_t colon = word.find(':');
            if (colon != std::string_view::npos && colon > 0)
                return fail(m_line, "value type \"" + std::string(word.substr(0, std::min(colon, size_t{12}))) +
                                        "\" not supported (only texts and dword)");
            return fail(m_line, "value missing after '=': write \"text\", dword:0000002a or -");
        }
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] != '\n')
            return fail(m_line, "unexpected text after the value");
        return true;
    }

    /// A "..." text with \\ and \" escapes, which may run over several lines.
    bool quoted(std::string& out) {
        const size_t start = m_line;
        ++m_pos;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c == '"')
                return true;
            if (c == '\n')
                ++m_line;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_pos >= m_text.size())
                break;
            const char escaped = m_text[m_pos++];
            if (escaped != '\\' && escaped != '"')
                return fail(m_line, std::string("unknown escape \\") + escaped + " (write \\\\ for a backslash)");
            out += escaped;
        }
        return fail(start, "text not closed with '\"'");
    }

    bool hexNumber(uint32_t& number) {
        size_t digits = 0;
        number = 0;
        while (m_pos < m_text.size() && std::isxdigit(static_cast<unsigned char>(m_text[m_pos]))) {
            if (++digits > 8)
                return fail(m_line, "dword value longer than 8 hex digits");
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(m_text[m_pos++])));
            number = number * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        }
        return digits > 0 || fail(m_line, "hex digits missing after dword:");
    }

    void skipBlanks() {
        while (m_pos < m_text.size() && IsBlank(m_text[m_pos]))
            ++m_pos;
    }

    std::string_view m_text;
    HiveData& m_data;
    HiveProblem& m_problem;
    std::optional<Hive> m_hive;
    size_t m_pos = 0;
    size_t m_line = 1;
    std::string m_key;
    bool m_haveKey = false;
};

} // namespace

bool ParseHive(std::string_view bytes, HiveData& data, HiveProblem& problem, std::optional<Hive> hive) {
    std::string decoded;
    if (bytes.starts_with("\xFF\xFE")) {
        decoded = Utf16LeToUtf8(bytes.substr(2));
        bytes = decoded;
    } else if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    }
    if (bytes.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return true;
    return HiveParser(bytes, data, problem, hive).run();
}

} // namespace platform
