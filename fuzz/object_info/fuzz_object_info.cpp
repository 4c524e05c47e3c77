// Arbitrary bytes as an object file. The first byte chooses the file name (and so the kind and
// header family) and whether In99 stamps it; the rest is the file.
#include "tav_inf/tav_inf.h"

#include "platform/ScriptedUserInterface.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// mkdtemp runs once per process, so every input writes into the same private directory; a failed
// mkdtemp aborts at once.
const std::string& Directory() {
    static const std::string directory = [] {
        char pattern[] = "/tmp/fuzz_object_info.XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made)
            std::abort();
        return std::string(made);
    }();
    return directory;
}

const char* const kNames[] = {"drawing.ndw", "plan.npl", "helper.nas", "tb123456.000", "pb654321.000"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static platform::ScriptedUserInterface ui;
    static platform::ScopedUserInterface scoped(ui);
    // The scripted interface is static and lives across inputs, so its recorded boxes and events
    // are cleared before each run.
    ui.boxes.clear();
    ui.events.clear();

    // The low bits of the first byte pick the name: for example 0x87 is 135, and 135 % 5 is 0, so
    // drawing.ndw; its top bit 0x80 is also set, so In99 stamps that file.
    const std::string path = Directory() + "/" + kNames[data[0] % 5];
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);

    int kind, release, number1, number2;
    time_t first, second, third;
    double reals[2];
    char name[71], secondText[49], thirdText[11], fourthText[33], stamp[13];
    // Nothing these calls return is checked: the run passes when they come back.
    COR_GetObjectInfo(path.c_str(), &kind, &release, &first, &second, &third, &number1, &number2, reals, name,
                      secondText, thirdText, fourthText, stamp);
    COR_GetObjectVersion(path.c_str());
    if (data[0] & 0x80)
        In99(path.c_str(), "FUZZSTAMP");
    // The file and any .bak beside it are unlinked, so the next input starts in an empty
    // directory.
    unlink(path.c_str());
    unlink((path + ".bak").c_str());
    return 0;
}
