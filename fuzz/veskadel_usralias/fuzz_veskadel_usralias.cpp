// Arbitrary bytes as a user alias file. Whatever is read must write out as bytes that read back as the
// same lines, since the exports rewrite the file they have read; alias lines keep their account part.
#include "veskadel/src/UserAliasFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const veskadel::AliasLines lines = veskadel::ParseAliasText(text);
    const veskadel::AliasLines again = veskadel::ParseAliasText(veskadel::AliasText(lines));
    if (again.lines != lines.lines || (!lines.lines.empty() && again.crlf != lines.crlf))
        std::abort();
    for (const std::string& line : lines.lines) {
        if (veskadel::IsAliasLine(line) && veskadel::AliasAccount(line).size() >= line.size())
            std::abort();
    }
    return 0;
}
