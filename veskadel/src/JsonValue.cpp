// Recursive-descent JSON parsing.
#include "veskadel/src/JsonValue.h"

#include <cstdio>
#include <cstdlib>

namespace veskadel {

namespace {

// Values may sit at depths 0 through 64. The top-level value is depth 0, and each container adds
// one for its members or items.
constexpr int kDeepest = 64;

// Keeps a view of the text and a cursor `m_at`. Each method starts at the cursor and advances it
// past what it consumed. Any false result fails the whole document, so the cursor's position after
// a failure does not matter. The text must outlive the parser.
class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text) {}

    std::optional<JsonValue> document() {
        JsonValue value;
        if (!parse(value, 0))
            return std::nullopt;
        skipSpace();
        // Trailing whitespace is allowed, but anything else after the value fails, e.g. "1 2".
        if (m_at != m_text.size())
            return std::nullopt;
        return value;
    }

private:
    void skipSpace() {
        while (m_at < m_text.size() &&
               (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\n' || m_text[m_at] == '\r'))
            ++m_at;
    }

    // Whitespace is skipped even when the character then does not match.
    bool take(char c) {
        skipSpace();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    // Does not skip whitespace; parse has already done that. Only a prefix must match, so for
    // "trueX" the extra "X" is rejected later by document, take(',') or the closing take.
    bool word(std::string_view w) {
        if (m_text.substr(m_at, w.size()) != w)
            return false;
        m_at += w.size();
        return true;
    }

    // The choice rests on the first non-space character. Every character not listed is tried as a
    // number, and the number parser rejects what is none.
    bool parse(JsonValue& value, int depth) {
        if (depth > kDeepest)
            return false;
        skipSpace();
        if (m_at >= m_text.size())
            return false;
        switch (m_text[m_at]) {
        case '{':
            return object(value, depth);
        case '[':
            return array(value, depth);
        case '"':
            value.kind = JsonValue::Kind::String;
            return string(value.text);
        case 't':
            value.kind = JsonValue::Kind::Boolean;
            value.boolean = true;
            return word("true");
        case 'f':
            value.kind = JsonValue::Kind::Boolean;
            return word("false");
        case 'n':
            // On success the value keeps its default kind, Null.
            return word("null");
        default:
            return number(value);
        }
    }

    // Called with the cursor on '{'. Members go into a map, so a repeated name keeps its last
    // value. A trailing comma, as in {"a":1,}, fails because string() then finds no opening quote.
    bool object(JsonValue& value, int depth) {
        value.kind = JsonValue::Kind::Object;
        ++m_at;
        if (take('}'))
            return true;
        do {
            // string() does not skip whitespace itself, so the space before a member name is
            // skipped here.
            skipSpace();
            std::string name;
            if (!string(name) || !take(':'))
                return false;
            JsonValue member;
            if (!parse(member, depth + 1))
                return false;
            value.members[std::move(name)] = std::move(member);
        } while (take(','));
        return take('}');
    }

    // Called with the cursor on '['. In "[1,]" the ']' after the comma goes to number(), which
    // fails.
    bool array(JsonValue& value, int depth) {
        value.kind = JsonValue::Kind::Array;
        ++m_at;
        if (take(']'))
            return true;
        do {
            JsonValue item;
            if (!parse(item, depth + 1))
                return false;
            value.items.push_back(std::move(item));
        } while (take(','));
        return take(']');
    }

    bool number(JsonValue& value) {
        const std::size_t start = m_at;
        // The scan takes the longest run of number characters, and strtod must then consume all of
        // it, e.g. "-1.5e3" gives -1500 while "1.2.3" fails.
        while (m_at < m_text.size() && std::string_view("+-0123456789.eE").find(m_text[m_at]) != std::string_view::npos)
            ++m_at;
        if (m_at == start)
            return false;
        // The run is copied because strtod needs a NUL-terminated string and the view has none.
        const std::string digits(m_text.substr(start, m_at - start));
        char* end = nullptr;
        value.kind = JsonValue::Kind::Number;
        value.number = std::strtod(digits.c_str(), &end);
        return end == digits.c_str() + digits.size();
    }

    // Reads four hex digits, most significant first, e.g. "00e9" gives 0xE9. It fails when fewer
    // than four characters remain or one of them is not a hex digit.
    bool hex4(uint32_t& unit) {
        if (m_at + 4 > m_text.size())
            return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_at++];
            unit <<= 4;
            if (c >= '0' && c <= '9')
                unit |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                unit |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                unit |= static_cast<uint32_t>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    // Encodes one code point as UTF-8, e.g. 0xE9 gives 0xC0|(0xE9>>6) = 0xC3, then
    // 0x80|(0xE9&0x3F) = 0xA9.
    static void appendUtf8(std::string& text, uint32_t code) {
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else if (code < 0x800) {
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            text += static_cast<char>(0xE0 | (code >> 12));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | (code >> 18));
            text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Unescaped bytes, multi-byte UTF-8 included, are copied as they are. A string that reaches
    // the end of the text without its closing quote fails.
    bool string(std::string& text) {
        if (m_at >= m_text.size() || m_text[m_at] != '"')
            return false;
        ++m_at;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c == '"')
                return true;
            if (c != '\\') {
                text += c;
                continue;
            }
            if (m_at >= m_text.size())
                return false;
            const char escaped = m_text[m_at++];
            switch (escaped) {
            case 'b':
                text += '\b';
                break;
            case 'f':
                text += '\f';
                break;
            case 'n':
                text += '\n';
                break;
            case 'r':
                text += '\r';
                break;
            case 't':
                text += '\t';
                break;
            case 'u': {
                uint32_t unit = 0;
                if (!hex4(unit))
                    return false;
                if (unit >= 0xD800 && unit < 0xDC00 && m_text.substr(m_at, 2) == "\\u") {
                    m_at += 2;
                    uint32_t low = 0;
                    if (!hex4(low) || low < 0xDC00 || low >= 0xE000)
                        return false;
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                }
                appendUtf8(text, unit);
                break;
            }
            default:
                text += escaped;
            }
        }
        return false;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

} // namespace

const JsonValue* JsonValue::member(std::string_view name) const {
    if (kind != Kind::Object)
        return nullptr;
    // map::find on a std::string key needs a std::string, so the name is copied.
    const auto found = members.find(std::string(name));
    return found == members.end() ? nullptr : &found->second;
}

// Nothing when the member is missing, this is no object, or the member is not a string.
std::optional<std::string> JsonValue::memberText(std::string_view name) const {
    const JsonValue* value = member(name);
    if (!value || value->kind != Kind::String)
        return std::nullopt;
    return value->text;
}

std::optional<JsonValue> ParseJson(std::string_view text) {
    return Parser(text).document();
}

std::string JsonQuoted(std::string_view utf8) {
    std::string quoted = "\"";
    for (const char c : utf8) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

} // namespace veskadel
