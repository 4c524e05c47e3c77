// Arbitrary bytes as a record file. The first byte chooses the open: read only or update, the
// caller's real size, the real-size rule and whether names are asked for; the rest is the file.
// Every series is read; an update also rewrites series 0 and closes (tables, cut, conversions).
#include "tav_inf/RecordFile.h"

#include "platform/ScriptedUserInterface.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string& Directory() {
    static const std::string directory = [] {
        char pattern[] = "/tmp/fuzz_record_file.XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made)
            std::abort();
        return std::string(made);
    }();
    return directory;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static platform::ScriptedUserInterface ui;
    static platform::ScopedUserInterface scoped(ui);
    ui.boxes.clear();
    ui.events.clear();

    const uint8_t options = data[0];
    const std::string path = Directory() + "/unit.rec";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);

    const int slot = -1, length = int(path.size()), mode = (options & 1) ? 1 : 2, backup = 0, buffers = 1,
              blockSize = 64, realSize = (options & 2) ? 4 : 8, names = (options & 4) ? 32 : 0, reserved = 0,
              rule = (options >> 3) & 3;
    int error = 0;
    const int unit = tavinf::C_OPEN(slot, length, path.data(), mode, backup, buffers, blockSize, realSize, names,
                                    reserved, rule, error);
    if (unit >= 0) {
        std::vector<uint8_t> buffer;
        for (int series = 0; series <= tavinf::kMaxSeries; ++series) {
            const int reals = tavinf::C_SERLEN(unit, series);
            if (reals < 0 || reals > (1 << 22))
                continue;
            buffer.assign(size_t(reals) * 8 + 8, 0);
            tavinf::C_READ(unit, series, buffer.data(), reals);
        }
        if (mode == 1) {
            const double values[3] = {1.0, 2.0, 3.0};
            tavinf::C_WRITE(unit, 0, values, 3);
            tavinf::C_WRITE(unit, 0, values, 3);
            tavinf::C_WRITE(unit, 5, values, 1);
        }
        tavinf::C_CLOSE(unit, 0);
    }
    unlink(path.c_str());
    unlink((path + ".bak").c_str());
    return 0;
}
