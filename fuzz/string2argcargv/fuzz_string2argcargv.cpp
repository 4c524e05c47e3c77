// Feeds arbitrary command lines to String2ArgcArgv and checks what it promises about its result.
#include "TavCor_UtilityGeneral10/UtilityGeneral.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte chooses the word limit, the rest is the command line.
    const int limit = data[0] % 32;
    const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);
    int argc = limit;
    std::vector<std::string> argv;
    const bool ok = String2ArgcArgv(line, argc, argv);
    if (ok && (argc != static_cast<int>(argv.size()) || argc > limit))
        std::abort();
    if (!ok && (argc != 0 || !argv.empty()))
        std::abort();
    size_t total = 0;
    for (const std::string& word : argv)
        total += word.size();
    // Quotes and escaping backslashes only ever vanish: the words never hold more than the line.
    if (total > line.size())
        std::abort();
    return 0;
}
