// getTagFromIEs: the inner text of a named element in the pages open in the browser.
#include "veskadel/veskadel.h"

#include "platform/Encoding.h"
#include "veskadel/src/BrowserWindows.h"
#include "veskadel/src/ExportGuard.h"

#include <cstring>
#include <string>

namespace {

using veskadel::ElementLookup;

// Names longer than 99 bytes are turned away with -101 before any browser window is opened.
constexpr std::size_t kLongestName = 99;
constexpr std::size_t kLongestText = 99; // UTF-16 units, as the original's buffer of 100 held
constexpr std::size_t kOutputSize = 200;

// NoSuchElement and any other outcome not listed here give -5.
int ResultOf(ElementLookup::Outcome outcome) {
    switch (outcome) {
    case ElementLookup::Outcome::NoDocument:
        return -1;
    case ElementLookup::Outcome::NotHtmlDocument:
        return -2;
    case ElementLookup::Outcome::NoBody:
        return -3;
    case ElementLookup::Outcome::NoElementCollection:
        return -4;
    default:
        return -5;
    }
}

/// The text without blanks, cut after 99 UTF-16 units (a character outside the basic plane takes two
/// and is never split).
std::string Shortened(const std::string& utf8) {
    std::string text;
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = 1;
        // The lead byte sets the sequence length: 0xF0 and up is four bytes, 0xE0 and up three,
        // 0xC0 and up two, and anything else (ASCII or a stray continuation byte) one.
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        // Clamping stops a sequence cut short at the end of the string from reading past it.
        length = std::min(length, utf8.size() - i);
        if (lead != ' ') {
            const std::size_t needed = length == 4 ? 2 : 1;
            // For example, with 98 units used, a four-byte character needs 2, and 100 > 99, so the
            // text ends there.
            if (units + needed > kLongestText)
                break;
            units += needed;
            text.append(utf8, i, length);
        }
        i += length;
    }
    return text;
}

} // namespace

extern "C" {

// `out` must hold 200 bytes. It gets at most 199 bytes of CP-1252 text plus a terminator, and an
// empty string when nothing was found.
VESKADEL_EXPORT int getTagFromIEs(const char* elementName, char* out) {
    return veskadel::Guarded(-1, [&] {
        const std::string name = elementName ? elementName : "";
        if (name.size() > kLongestName)
            return -101;
        auto windows = veskadel::OpenBrowserWindows();
        if (!windows)
            return -1;
        const std::string wanted = platform::Cp1252ToUtf8(name);
        // This stays 0 when every window is skipped, so a browser with no page returns 0.
        int lastFailure = 0;
        int hits = 0;
        std::string text;
        const std::size_t count = windows->count();
        for (std::size_t index = 0; index < count; ++index) {
            const ElementLookup lookup = windows->lookUpElement(index, wanted);
            if (lookup.outcome == ElementLookup::Outcome::NotABrowser)
                continue;
            if (lookup.outcome == ElementLookup::Outcome::Found) {
                ++hits;
                // Each hit overwrites the text, so with several hits the last window's text is
                // returned.
                text = Shortened(lookup.innerText);
            } else {
                lastFailure = ResultOf(lookup.outcome);
            }
        }
        if (out) {
            const std::string converted = platform::Utf8ToCp1252(text);
            // For example, 250 converted bytes copy 199 and put the terminator at out[199].
            const std::size_t length = std::min(converted.size(), kOutputSize - 1);
            std::memcpy(out, converted.data(), length);
            out[length] = '\0';
        }
        // 1 means one window had the element and 2 means several did. Otherwise this is the last
        // window's failure code.
        return hits == 0 ? lastFailure : hits == 1 ? 1 : 2;
    });
}

} // extern "C"
