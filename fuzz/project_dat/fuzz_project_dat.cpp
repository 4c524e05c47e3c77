// Feeds arbitrary bytes to the project.dat reader: the file's geometry, its index, every record,
// a look-up by name and by number. The reader is held against a plain split at line ends: it finds
// exactly the records of the lines that have the record length, wherever a damaged line put them;
// a record that parses formats back to the same record; a file with a line out of place is never
// written.
#include "AdminFile.h"
#include "ProjectIndex.h"
#include "platform/ScriptedUserInterface.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"

#include <cstdio>
#include <cstdlib>
#include <map>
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

// Warnings about damaged lines are the point of many inputs: they go nowhere.
class Silent : public platform::ScriptedUserInterface {
public:
    platform::Answer messageBox(const platform::MessageBoxRequest&) override { return platform::Answer::Ok; }
};

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// The records a plain split at line ends finds, by position (line after the header), and whether
// every line has the record length.
std::map<int, PRJ> ReferenceRecords(std::string_view bytes, const store::AdminGeometry& geometry, bool& aligned) {
    std::map<int, PRJ> records;
    aligned = true;
    int position = 0;
    for (size_t at = geometry.headerLength; at < bytes.size();) {
        size_t end = bytes.find('\n', at);
        size_t length = end == std::string_view::npos ? bytes.size() - at : end + 1 - at;
        ++position;
        if (end != std::string_view::npos && length == geometry.lineLength()) {
            if (auto record = ParseRecordLine(bytes.substr(at, length - geometry.eolLength), geometry.containers))
                records.emplace(position, *record);
        } else {
            aligned = false;
        }
        at += length;
    }
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Silent silent;
    static platform::ScopedUserInterface scope(silent);
    std::string path = Directory() + "/project.dat";
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    store::GeometryOf(bytes, 1);
    UnCachPrjList();
    if (auto file = store::AdminFile::open(path)) {
        bool aligned = true;
        std::map<int, PRJ> expected = ReferenceRecords(bytes, file->geometry(), aligned);
        auto index = store::BuildIndex(*file);
        std::map<int, PRJ> found;
        file->forEachSlot([&](int position, const PRJ* record) {
            if (record) {
                int containers = file->geometry().containers;
                Check(ParseRecordLine(FormatRecordLine(*record, containers), containers) == *record);
                found.emplace(position, *record);
            }
            return true;
        });
        Check(found == expected);
        for (const auto& [position, record] : found) {
            std::optional<PRJ> read;
            Check(file->readSlot(position, read) && read == record);
        }
        Check(file->aligned() == aligned);
        if (!aligned) {
            Check(!file->writeSlot(1, std::nullopt));
            Check(!file->writeSlot(static_cast<int>(found.size()) + 1, std::nullopt));
        }
    }
    PRJ record;
    get_project_info(bytes.substr(0, std::min<size_t>(size, 50)), record);
    get_PrjInfo_by_number(size, record);
    int count = 0;
    std::vector<PRJ> list;
    ltbpliC_new(kSlotAdministration, count, list, kPrjListAll, nullptr);
    Check(list.size() <= static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')));
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        std::string after(size + 1, '\0');
        size_t got = std::fread(after.data(), 1, after.size(), file);
        std::fclose(file);
        Check(std::string_view(after.data(), got) == bytes); // reading never changes the file
    }
    return 0;
}
