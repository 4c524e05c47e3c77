// Feeds arbitrary bytes to the link file reader; a resolved link must name an existing directory.
#include "platform/FileSystem.h"
#include "TavCor_FileAccess20/ProjectStore.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Every input is written over the same n0000001.prj, in a directory made once per process, and the
// resolved result is then checked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string link = [] {
        char pattern[] = "/tmp/fuzz_link_file.XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (!made)
            std::abort();
        return std::string(made) + "/n0000001.prj";
    }();
    if (FILE* file = std::fopen(link.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    std::string directory;
    // Only result 0 promises a directory, which must exist on disk; any result outside -2 through
    // 1 aborts, whatever the input.
    int result = resolve_prj_link(link, directory);
    if (result == 0 && !platform::DirectoryExists(directory))
        std::abort();
    if (result < -2 || result > 1)
        std::abort();
    return 0;
}
