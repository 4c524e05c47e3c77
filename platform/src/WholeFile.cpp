// Reading a whole file that lies in a shared directory.
#include "platform/WholeFile.h"

#include "platform/FileSystem.h"

namespace platform {

std::optional<std::string> ReadWholeFileNoFollow(std::string_view productPath) {
    auto file = File::openNoFollow(productPath, Access::Read, ShareMode::ShareAll);
    if (!file)
        return std::nullopt;
    std::string text;
    char block[65536];
    for (;;) {
        const int64_t got = file->read(block, sizeof block);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return text;
        text.append(block, static_cast<size_t>(got));
    }
}

} // namespace platform
