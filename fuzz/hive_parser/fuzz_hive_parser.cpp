// Arbitrary bytes parsed as a settings hive. Besides not crashing, whatever parses must write out as a
// text that parses to the same hive: the store rewrites hives it has read.
#include "platform/HiveFormat.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    platform::HiveData data;
    platform::HiveProblem problem;
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    if (!platform::ParseHive(text, data, problem, platform::Hive::Machine)) {
        if (problem.line == 0 || problem.what.empty())
            std::abort();
        return 0;
    }
    const std::string written = *platform::WriteHive(data);
    platform::HiveData again;
    if (!platform::ParseHive(written, again, problem, platform::Hive::Machine) ||
        *platform::WriteHive(again) != written)
        std::abort();
    return 0;
}
