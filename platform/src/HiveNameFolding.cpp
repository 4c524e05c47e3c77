// Case folding of key and value names in UTF-8: ASCII and the letters of Windows-1252, as the
// original's registry compares them; every other character stays as it is.
#include "platform/HiveFormat.h"

#include "platform/Encoding.h"

namespace platform {
namespace {

char32_t UpperCodePoint(char32_t c) {
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 0x20;
    switch (c) {
    case 0xFF:
        return 0x178; // y diaeresis
    case 0x161:
        return 0x160; // s caron
    case 0x153:
        return 0x152; // oe
    case 0x17E:
        return 0x17D; // z caron
    default:
        return c;
    }
}

} // namespace

std::string FoldHiveName(std::string_view name) {
    std::string folded;
    folded.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x80) {
            folded += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : static_cast<char>(c);
            ++i;
            continue;
        }
        // Only two-byte sequences can hold a letter that folds; anything else is copied byte by byte.
        const bool twoBytes =
            (c & 0xE0) == 0xC0 && i + 1 < name.size() && (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80;
        if (!twoBytes) {
            folded += static_cast<char>(c);
            ++i;
            continue;
        }
        const char32_t code = ((c & 0x1F) << 6) | (static_cast<unsigned char>(name[i + 1]) & 0x3F);
        const char32_t upper = UpperCodePoint(code);
        if (upper == code)
            folded.append(name.substr(i, 2));
        else
            AppendUtf8(folded, upper);
        i += 2;
    }
    return folded;
}

} // namespace platform
