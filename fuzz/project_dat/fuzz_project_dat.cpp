// Feeds arbitrary bytes to the project.dat reader: the file's geometry, its index, every record,
// a look-up by name and by number; a record that parses must format back to the same record.
#include "AdminFile.h"
#include "ProjectIndex.h"
#include "quillon/extern/FileAccess.h"
#include "quillon/extern/ProjectStore.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string Directory() {
    static std::string directory = [] {
        char pattern[] = "/tmp/fuzz_project_dat.XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (!made)
            std::abort();
        lfinipC(kSlotAdministration, made);
        return std::string(made);
    }();
    return directory;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = Directory() + "/project.dat";
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    store::GeometryOf(bytes, 1);
    UnCachPrjList();
    if (auto file = store::AdminFile::open(path)) {
        auto index = store::BuildIndex(*file);
        file->forEachSlot([&](int, const std::optional<PRJ>& record) {
            if (!record)
                return;
            int containers = file->geometry().containers;
            if (ParseRecordLine(FormatRecordLine(*record, containers), containers) != record)
                std::abort();
        });
    }
    PRJ record;
    get_project_info(bytes.substr(0, std::min<size_t>(size, 50)), record);
    get_PrjInfo_by_number(size, record);
    int count = 0;
    std::vector<PRJ> list;
    ltbpliC_new(kSlotAdministration, count, list, kPrjListAll, nullptr);
    return 0;
}
