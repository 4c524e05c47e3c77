// Feeds arbitrary bytes to both configuration readers of the transport operations, as whole files and
// line by line, and builds the user and project directories from what they read.
#include "veskadel/src/UserHostTable.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

/// A private administration root below $TMPDIR, made once per process.
const std::string& Root() {
    static const std::string root = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string directory = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-veskadel-cfg-XXXXXX";
        if (!mkdtemp(directory.data()))
            std::abort();
        mkdir((directory + "/net").c_str(), 0777);
        return directory + "/";
    }();
    return root;
}

void Write(const std::string& path, const uint8_t* data, std::size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string first;
    std::string second;
    veskadel::parseNameHostInUserCfgLineOrReturnEmptyStrings(text, first, second);
    veskadel::parseHostShareInDataCfgLineOrReturnEmptyStrings(text, first, second);

    Write(Root() + "net/user.cfg", data, size);
    Write(Root() + "net/data.cfg", data, size);
    veskadel::UserHostTable table;
    veskadel::readFilenameText_parseUserCfgLines_pushUser__OrDoNothing(Root(), table);
    veskadel::readFilenameText_parseDataCfgLines_updateHost__OrDoNothing(Root(), table);
    for (const veskadel::UhsEntry& entry : table) {
        if (!entry.name.empty() && entry.host.empty())
            std::abort(); // a user is taken only with a host
        veskadel::buildUserPathFromUhs(entry);
        veskadel::ProjectRootOfHost(entry);
    }
    return 0;
}
