// The two forms of tavprj's lists, byte by byte: tab-separated lines and one JSON array of objects.
// The row writer and the projects list build their output from these pieces, so both forms stay one.
#pragma once

#include "OutputBuffer.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

/// JSON: a text is quoted, with quotes, backslashes and control characters escaped (the texts are UTF-8
/// already); a row is an object.
struct JsonForm {
    static constexpr std::string_view kListStart = "[";
    static constexpr std::string_view kFirstRowStart = "\n{";
    static constexpr std::string_view kRowStart = ",\n{";
    static constexpr std::string_view kRowEnd = "}";
    static constexpr std::string_view kEmptyListEnd = "]\n";
    static constexpr std::string_view kListEnd = "\n]\n";
    static constexpr std::string_view kNull = "null";
    static constexpr std::string_view kTrue = "true";
    static constexpr std::string_view kFalse = "false";
    static constexpr std::string_view kArrayStart = "[";
    static constexpr std::string_view kArrayEnd = "]";
    static constexpr std::string_view kQuote = "\"";
    /// The most bytes one byte of a text becomes.
    static constexpr size_t kEscapeGrowth = 6;

    /// `"name":`, after a comma unless the field is the row's first; at most name.size() + 4 bytes.
    static char* WriteFieldStart(char* out, std::string_view name, bool first) {
        if (!first)
            *out++ = ',';
        *out++ = '"';
        std::memcpy(out, name.data(), name.size());
        out += name.size();
        *out++ = '"';
        *out++ = ':';
        return out;
    }

    /// The text without its quotes. Runs that need no escape are copied whole.
    static char* WriteEscaped(char* out, std::string_view value) {
        while (!value.empty()) {
            const size_t clean = CleanLength(value);
            std::memcpy(out, value.data(), clean);
            out += clean;
            if (clean == value.size())
                break;
            out = Escape(out, static_cast<unsigned char>(value[clean]));
            value.remove_prefix(clean + 1);
        }
        return out;
    }

    /// Whether no byte of the text needs an escape or lies beyond ASCII: such a text is copied as it is.
    static bool IsPlainAscii(std::string_view value) {
        const char* in = value.data();
        const size_t size = value.size();
        if (size >= 8) {
            // The first and the last word, which overlap, hold a text of up to sixteen bytes.
            uint64_t marks = Marks<uint64_t>(in, ~uint64_t{0}) | Marks<uint64_t>(in + size - 8, ~uint64_t{0});
            for (size_t at = 8; at + 8 < size; at += 8)
                marks |= Marks<uint64_t>(in + at, ~uint64_t{0});
            return marks == 0;
        }
        if (size >= 4)
            return (Marks<uint32_t>(in, ~uint32_t{0}) | Marks<uint32_t>(in + size - 4, ~uint32_t{0})) == 0;
        for (char c : value)
            if (kNeedsEscape[static_cast<unsigned char>(c)] || (static_cast<unsigned char>(c) & 0x80))
                return false;
        return true;
    }

private:
    /// How many bytes at the start of `value` need no escape. Words at a time; a text's last bytes are
    /// tested as its last word, which overlaps bytes found clean already.
    static size_t CleanLength(std::string_view value) {
        const char* in = value.data();
        const size_t size = value.size();
        if (size >= 8) {
            size_t at = 0;
            for (; at + 8 <= size; at += 8)
                if (NeedsEscapeIn<uint64_t>(in + at))
                    return at + CleanBytes(in + at, 8);
            if (at == size || !NeedsEscapeIn<uint64_t>(in + size - 8))
                return size;
            return at + CleanBytes(in + at, size - at);
        }
        if (size >= 4 && !NeedsEscapeIn<uint32_t>(in) && !NeedsEscapeIn<uint32_t>(in + size - 4))
            return size;
        return CleanBytes(in, size);
    }
    static size_t CleanBytes(const char* in, size_t size) {
        size_t at = 0;
        while (at < size && !kNeedsEscape[static_cast<unsigned char>(in[at])])
            ++at;
        return at;
    }
    static char* Escape(char* out, unsigned char c) {
        static constexpr char kHex[] = "0123456789abcdef";
        *out++ = '\\';
        switch (c) {
        case '"':
        case '\\':
            *out++ = static_cast<char>(c);
            break;
        case '\n':
            *out++ = 'n';
            break;
        case '\t':
            *out++ = 't';
            break;
        case '\r':
            *out++ = 'r';
            break;
        default:
            std::memcpy(out, "u00", 3);
            out += 3;
            *out++ = kHex[c >> 4];
            *out++ = kHex[c & 0xF];
        }
        return out;
    }

    // Whether one byte of a word is below 0x20, a quote or a backslash (the zero-byte test of "Bit
    // Twiddling Hacks" on the word and on its differences from '"' and '\\').
    template <typename Word> static bool NeedsEscapeIn(const char* bytes) { return Marks<Word>(bytes, 0) != 0; }
    // The high bits of the bytes that need an escape (a borrow may add some above them), and those of
    // `highs` set in the word.
    template <typename Word> static Word Marks(const char* bytes, Word highs) {
        constexpr Word kOnes = static_cast<Word>(0x0101010101010101ULL);
        constexpr Word kHighs = static_cast<Word>(0x8080808080808080ULL);
        Word word;
        std::memcpy(&word, bytes, sizeof word);
        auto hasZero = [](Word v) { return static_cast<Word>((v - kOnes) & ~v & kHighs); };
        const Word control = static_cast<Word>((word - kOnes * 0x20) & ~word & kHighs);
        return control | hasZero(word ^ (kOnes * '"')) | hasZero(word ^ (kOnes * '\\')) | (word & highs & kHighs);
    }

    static constexpr std::array<bool, 256> kNeedsEscape = [] {
        std::array<bool, 256> table{};
        for (int c = 0; c < 0x20; ++c)
            table[static_cast<size_t>(c)] = true;
        table['"'] = table['\\'] = true;
        return table;
    }();
};

/// Tab-separated lines: a backslash, tab, line feed and carriage return inside a field are written as
/// "\\", "\t", "\n" and "\r", so every row is one line; nothing is an empty field.
struct TabForm {
    static constexpr std::string_view kListStart = "";
    static constexpr std::string_view kFirstRowStart = "";
    static constexpr std::string_view kRowStart = "";
    static constexpr std::string_view kRowEnd = "\n";
    static constexpr std::string_view kEmptyListEnd = "";
    static constexpr std::string_view kListEnd = "";
    static constexpr std::string_view kNull = "";
    static constexpr std::string_view kTrue = "yes";
    static constexpr std::string_view kFalse = "no";
    static constexpr std::string_view kArrayStart = "";
    static constexpr std::string_view kArrayEnd = "";
    static constexpr std::string_view kQuote = "";
    static constexpr size_t kEscapeGrowth = 2;

    /// A tab unless the field is the row's first; the name is only JSON's.
    static char* WriteFieldStart(char* out, std::string_view, bool first) {
        if (!first)
            *out++ = '\t';
        return out;
    }

    static char* WriteEscaped(char* out, std::string_view value) {
        for (char c : value) {
            if (const char letter = kEscapes[static_cast<unsigned char>(c)]) {
                *out++ = '\\';
                *out++ = letter;
            } else {
                *out++ = c;
            }
        }
        return out;
    }

    /// Whether the text is copied as it is. JSON's test, words at a time: a control character or quote,
    /// which this form keeps, sends a text the escaping way, which writes them unchanged.
    static bool IsPlainAscii(std::string_view value) { return JsonForm::IsPlainAscii(value); }

private:
    // The letter after the backslash for the four bytes that are escaped.
    static constexpr std::array<char, 256> kEscapes = [] {
        std::array<char, 256> letters{};
        letters['\\'] = '\\';
        letters['\t'] = 't';
        letters['\n'] = 'n';
        letters['\r'] = 'r';
        return letters;
    }();
};

/// A piece of output rendered once and copied into many rows; it is written to as an OutputBuffer is.
class Piece {
public:
    char* room(size_t size) {
        const size_t used = m_text.size();
        m_text.resize(used + size);
        return m_text.data() + used;
    }
    void commit(const char* end) { m_text.resize(static_cast<size_t>(end - m_text.data())); }
    void append(std::string_view text) { m_text.append(text); }
    operator std::string_view() const { return m_text; }

private:
    std::string m_text;
};

// Writing to an OutputBuffer or a Piece.

/// A field's start in the form.
template <typename Form, typename Out> void AppendFieldStart(Out& out, std::string_view name, bool first) {
    out.commit(Form::WriteFieldStart(out.room(name.size() + 4), name, first));
}

/// The text's bytes escaped, without quotes.
template <typename Form, typename Out> void AppendEscaped(Out& out, std::string_view value) {
    out.commit(Form::WriteEscaped(out.room(Form::kEscapeGrowth * value.size()), value));
}

/// A text as the form writes it: quoted (JSON) and escaped.
template <typename Form, typename Out> void AppendText(Out& out, std::string_view value) {
    out.append(Form::kQuote);
    AppendEscaped<Form>(out, value);
    out.append(Form::kQuote);
}

/// A number in decimal digits.
template <typename Out, typename Number> void AppendNumber(Out& out, Number value) {
    constexpr size_t kDigits = 20;
    char* at = out.room(kDigits);
    out.commit(std::to_chars(at, at + kDigits, value).ptr);
}
