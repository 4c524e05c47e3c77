// Names from disk, command lines and the terminal reach the suite as UTF-8 of unknown quality, and
// wildcard patterns come from users: decode, convert and match arbitrary bytes and check the promises.
#include "platform/Encoding.h"
#include "platform/ProductPath.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    bool replaced = false;
    const std::string cp1252 = platform::Utf8ToCp1252(input, &replaced);
    Check(cp1252.size() <= input.size());
    Check(replaced || platform::Cp1252ToUtf8(cp1252) == input); // clean input survives the way back

    // Every Windows-1252 text survives UTF-8, the five bytes the code page leaves undefined too.
    Check(platform::Utf8ToCp1252(platform::Cp1252ToUtf8(input)) == input);

    // The first byte splits a pattern from a name.
    const size_t split = size ? data[0] % (size + 1) : 0;
    const std::string_view pattern = input.substr(0, split);
    const std::string_view name = input.substr(split);
    const bool matches = platform::WildcardMatch(pattern, name);
    if (pattern.find_first_of("*?") == std::string_view::npos)
        Check(matches == platform::EqualsNoCase(pattern, name));
    Check(platform::WildcardMatch("*", name));

    platform::ToNativePathLiteral(input);
    platform::ToProductPath(input);
    return 0;
}
