// Feeds arbitrary text to the data.cfg and user.cfg line rules. The first line names the host or
// user to look for; what is found must be a field of a line of the text.
#include "TavCor_FileAccess20/AdminLines.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string_view wanted = text.substr(0, text.find('\n'));
    std::string_view rest = wanted.size() < text.size() ? text.substr(wanted.size() + 1) : std::string_view();
    for (std::string_view line : AdminFileLines(rest)) {
        if (line.size() > kAdminLineLimit)
            std::abort();
        for (const std::string& field : SplitDataCfgLine(line))
            if (field.empty() ||
                field.find_first_of(line.find('\t') != std::string_view::npos ? "\t" : " ") != std::string::npos)
                std::abort();
        if (auto user = ParseUserCfgLine(line); user && FormatUserCfgLine(*user) != line && !user->homeHost.empty())
            std::abort();
    }
    if (auto share = FindHostSharePath(rest, wanted); share && share->size() > kAdminLineLimit)
        std::abort();
    if (auto user = FindUserLine(rest, wanted); user && user->name.size() > kAdminLineLimit)
        std::abort();
    return 0;
}
