// Arbitrary bytes parsed as a settings hive and as an import file. Besides not crashing, whatever
// parses must write out as a text that parses to the same hive, in the hive file's form and in the
// registry editor's (keys with their hive, CRLF, UTF-16LE): the store rewrites hives it has read,
// and tavreg's exports are imported again.
#include "platform/Encoding.h"
#include "platform/HiveFormat.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

/// The text parses again to the same hive as `written` describes.
void CheckReads(const std::string& text, const std::string& written) {
    platform::HiveData again;
    platform::HiveProblem problem;
    Check(platform::ParseHive(text, again, problem, platform::Hive::Machine));
    Check(*platform::WriteHive(again) == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    platform::HiveData data;
    platform::HiveProblem problem;
    if (platform::ParseHive(text, data, problem, platform::Hive::Machine)) {
        const std::string written = *platform::WriteHive(data);
        CheckReads(written, written);
        const std::string exported = *platform::WriteHive(data, {}, {"HKEY_LOCAL_MACHINE", "\r\n"});
        CheckReads(exported, written);
        // Only text that is UTF-8 throughout survives UTF-16 unchanged.
        const std::string utf16 = platform::Utf8ToUtf16Le(exported);
        if (platform::Utf16LeToUtf8(utf16) == exported)
            CheckReads("\xFF\xFE" + utf16, written);
    } else {
        Check(problem.line > 0 && !problem.what.empty());
    }

    // As an import: every key goes to one hive or is passed over, and what a hive takes writes out
    // and reads back the same.
    for (const auto unrooted : {std::optional<platform::Hive>(), std::optional(platform::Hive::User)}) {
        platform::HiveData share;
        platform::HiveImport report;
        if (!platform::ParseImport(text, platform::Hive::User, unrooted, share, problem, report)) {
            Check(problem.line > 0 && !problem.what.empty());
            continue;
        }
        for (const platform::HiveProblem& skipped : report.skipped)
            Check(skipped.line > 0 && !skipped.what.empty());
        const std::string written = *platform::WriteHive(share);
        CheckReads(written, written);
    }
    return 0;
}
