// Windows-1252, code page 850 and UTF-8 conversions, and the case mapping of Windows-1252 letters.
#include "platform/Encoding.h"

#include <array>
#include <cstdint>

namespace platform {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

/// Unicode of Windows-1252 bytes 0x80-0x9F; the rest of the upper half is Latin-1. The five bytes
/// the code page leaves undefined are the C1 controls of the same number, as Windows maps them.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

/// Code page 850 bytes 0x80-0xFF as Windows-1252 ("?" where 1252 has no such character).
constexpr std::array<unsigned char, 128> kCp850ToCp1252 = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5, 0xC9, 0xE6, 0xC6,
    0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xF8, 0xA3, 0xD8, 0xD7, 0x83, 0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1,
    0xAA, 0xBA, 0xBF, 0xAE, 0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0xC1, 0xC2, 0xC0, 0xA9,
    0x3F, 0x3F, 0x3F, 0x3F, 0xA2, 0xA5, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0xE3, 0xC3, 0x3F, 0x3F, 0x3F, 0x3F,
    0x3F, 0x3F, 0x3F, 0xA4, 0xF0, 0xD0, 0xCA, 0xCB, 0xC8, 0x3F, 0xCD, 0xCE, 0xCF, 0x3F, 0x3F, 0x3F, 0x3F, 0xA6, 0xCC,
    0x3F, 0xD3, 0xDF, 0xD4, 0xD2, 0xF5, 0xD5, 0xB5, 0xFE, 0xDE, 0xDA, 0xDB, 0xD9, 0xFD, 0xDD, 0xAF, 0xB4, 0xAD, 0xB1,
    0x3F, 0xBE, 0xB6, 0xA7, 0xF7, 0xB8, 0xB0, 0xA8, 0xB7, 0xB9, 0xB3, 0xB2, 0x3F, 0xA0,
};

/// Windows-1252 bytes 0x80-0xFF as code page 850 ("?" where 850 has no such character).
constexpr std::array<unsigned char, 128> kCp1252ToCp850 = {
    0x3F, 0x3F, 0x3F, 0x9F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0xFF, 0xAD, 0xBD, 0x9C, 0xCF, 0xBE,
    0xDD, 0xF5, 0xF9, 0xB8, 0xA6, 0xAE, 0xAA, 0xF0, 0xA9, 0xEE, 0xF8, 0xF1, 0xFD, 0xFC, 0xEF, 0xE6, 0xF4, 0xFA, 0xF7,
    0xFB, 0xA7, 0xAF, 0xAC, 0xAB, 0xF3, 0xA8, 0xB7, 0xB5, 0xB6, 0xC7, 0x8E, 0x8F, 0x92, 0x80, 0xD4, 0x90, 0xD2, 0xD3,
    0xDE, 0xD6, 0xD7, 0xD8, 0xD1, 0xA5, 0xE3, 0xE0, 0xE2, 0xE5, 0x99, 0x9E, 0x9D, 0xEB, 0xE9, 0xEA, 0x9A, 0xED, 0xE8,
    0xE1, 0x85, 0xA0, 0x83, 0xC6, 0x84, 0x86, 0x91, 0x87, 0x8A, 0x82, 0x88, 0x89, 0x8D, 0xA1, 0x8C, 0x8B, 0xD0, 0xA4,
    0x95, 0xA2, 0x93, 0xE4, 0x94, 0xF6, 0x9B, 0x97, 0xA3, 0x96, 0x81, 0xEC, 0xE7, 0x98,
};

constexpr unsigned char kQuestionMark = '?';


// Writes one UTF-16 unit low byte first. Callers pass only values below 0x10000.
void AppendUtf16Unit(std::string& out, char32_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>((unit >> 8) & 0xFF);
}

/// The Windows-1252 byte of a Unicode character, or nothing (0) when the code page lacks it.
unsigned char Cp1252FromUnicode(char32_t c) {
    // ASCII and 0xA0-0xFF equal their code points. Only 0x80-0x9F need the table, where the value
    // at index i gives byte 0x80 + i.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    for (std::size_t i = 0; i < kCp1252High.size(); ++i)
        if (kCp1252High[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    // U+0000 also yields 0, so callers tell a real NUL apart by checking the character itself.
    return 0;
}

/// Decodes one UTF-8 sequence at `text[pos]`. Returns the character and advances `pos`; a malformed
/// sequence gives nothing and advances past its longest valid-looking prefix (at least one byte).
bool DecodeUtf8(std::string_view text, std::size_t& pos, char32_t& out) {
    // Requires pos < text.size().
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length;
    char32_t c;
    char32_t minimum;
    if (lead < 0x80) {
        out = lead;
        ++pos;
        return true;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return false;
    }
    std::size_t i = 1;
    // The loop stops at the end of text or at the first byte that is not a continuation byte. That
    // byte is left for the next decode, so "\xE2\x82A" consumes two bytes, fails, and then decodes
    // 'A'.
    for (; i < length && pos + i < text.size(); ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80)
            break;
        c = (c << 6) | (next & 0x3F);
    }
    pos += i;
    // Overlong forms (below minimum), values past 0x10FFFF and UTF-16 surrogates are all rejected.
    // pos has already moved past the bytes read.
    if (i < length || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    out = c;
    return true;
}

constexpr std::array<unsigned char, 256> MakeUpperTable() {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        int upper = c;
        // Letters shift down by 0x20, except 0xF7, which stays. 0xDF is outside both ranges and
        // maps to itself in this table and in the lower table.
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            upper = c - 0x20;
        else if (c == 0x9A || c == 0x9C || c == 0x9E) // s, oe, z with caron / ligature
            upper = c - 0x10;
        else if (c == 0xFF) // y with diaeresis sits in the 0x80 row in upper case
            upper = 0x9F;
        table[c] = static_cast<unsigned char>(upper);
    }
    return table;
}

constexpr std::array<unsigned char, 256> MakeLowerTable() {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        int lower = c;
        // This mirrors MakeUpperTable, so each letter pair round-trips between kUpper and kLower.
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            lower = c + 0x20;
        else if (c == 0x8A || c == 0x8C || c == 0x8E)
            lower = c + 0x10;
        else if (c == 0x9F)
            lower = 0xFF;
        table[c] = static_cast<unsigned char>(lower);
    }
    return table;
}

constexpr std::array<unsigned char, 256> kUpper = MakeUpperTable();
constexpr std::array<unsigned char, 256> kLower = MakeLowerTable();

} // namespace

// Expects c <= 0x10FFFF. For example, U+00E9 gives 0xC0 | 3 = 0xC3 followed by 0x80 | 0x29 = 0xA9.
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

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    // Reserves a quarter extra as room for multi-byte output of high-half bytes.
    out.reserve(text.size() + text.size() / 4);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out += ch;
        else if (c < 0xA0)
            AppendUtf8(out, kCp1252High[c - 0x80]);
        else
            AppendUtf8(out, c);
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view text, bool* replaced) {
    std::string out;
    out.reserve(text.size());
    bool anyReplaced = false;
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t c = 0;
        const bool wellFormed = DecodeUtf8(text, pos, c);
        // Each decode step adds exactly one byte, so a malformed multi-byte run becomes a single
        // '?'.
        unsigned char byte = wellFormed ? Cp1252FromUnicode(c) : 0;
        // A decoded NUL gives byte 0 but is kept, because c is 0.
        if (!wellFormed || (byte == 0 && c != 0)) {
            byte = kQuestionMark;
            anyReplaced = true;
        }
        out += static_cast<char>(byte);
    }
    // The replaced pointer may be null when the caller does not need the flag.
    if (replaced)
        *replaced = anyReplaced;
    return out;
}

std::string Utf16LeToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() / 2);
    auto unit = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    };
    // A trailing odd byte is ignored.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char32_t u = unit(i);
        // The i + 3 check makes sure a whole second unit exists. For example, D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // A surrogate that does not complete a pair becomes U+FFFD.
        AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacementCharacter : u);
    }
    return out;
}

std::string Utf8ToUtf16Le(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t c = 0;
        if (!DecodeUtf8(text, pos, c))
            c = kReplacementCharacter;
        // This splits c into a surrogate pair. U+1F600 - 0x10000 = 0xF600 gives 0xD800 + 0x3D and
        // 0xDC00 + 0x200.
        if (c >= 0x10000) {
            AppendUtf16Unit(out, 0xD800 + ((c - 0x10000) >> 10));
            AppendUtf16Unit(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            AppendUtf16Unit(out, c);
        }
    }
    return out;
}

unsigned char Cp850ToCp1252(unsigned char c) {
    // Bytes with no counterpart become '?', so such characters do not survive a round trip through
    // both tables.
    return c < 0x80 ? c : kCp850ToCp1252[c - 0x80];
}

unsigned char Cp1252ToCp850(unsigned char c) {
    return c < 0x80 ? c : kCp1252ToCp850[c - 0x80];
}

unsigned char UpperCp1252(unsigned char c) {
    return kUpper[c];
}

// Works on a copy, byte by byte, so the length never changes.
std::string UpperCp1252(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        c = static_cast<char>(kUpper[static_cast<unsigned char>(c)]);
    return upper;
}

unsigned char LowerCp1252(unsigned char c) {
    return kLower[c];
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // Strings of different lengths are never equal. Equal-length strings match when every byte has
    // the same upper-case form.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (kUpper[static_cast<unsigned char>(a[i])] != kUpper[static_cast<unsigned char>(b[i])])
            return false;
    return true;
}

} // namespace platform
