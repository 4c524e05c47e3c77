// Whole-file reads and atomic writes of small text files.
#include "AdminText.h"

#include "TavCor_FileAccess20/FileAccess.h"
#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/WholeFile.h"

#include <atomic>
#include <unistd.h>

namespace store {

namespace {

// g_faultCall is the step to fail, counted from 1, with 0 for none; g_stepsSeen counts the steps
// since InjectReplaceFault.
std::atomic<int> g_faultCall{0};
std::atomic<int> g_stepsSeen{0};

// True when this step is the one a test asked to fail.
bool FaultHere() {
    // Steps are counted only while a fault is armed; in WriteAndRename they are open, write, flush
    // (only when durable) and rename, so after InjectReplaceFault(3) a durable write fails at its
    // flush and a non-durable one at its rename.
    int wanted = g_faultCall.load();
    if (wanted == 0 || ++g_stepsSeen != wanted)
        return false;
    platform::SetLastError(platform::kErrorDiskFull);
    return true;
}

} // namespace

// Clearing the count restarts step numbering for the next write.
void InjectReplaceFault(int call) {
    g_faultCall = call;
    g_stepsSeen = 0;
}

// The files read here lie in shared directories: a link or FIFO planted at the name is refused.
std::optional<std::string> ReadTextFile(const std::string& productPath) {
    return platform::ReadWholeFileNoFollow(productPath);
}

namespace {

bool WriteAndRename(const std::string& productPath, std::string_view text, bool durable, bool replace) {
    // The process id keeps two processes writing the same file from sharing a temporary name.
    std::string temporary = productPath + ".tmp" + std::to_string(::getpid());
    {
        auto file = FaultHere()
                        ? std::nullopt
                        : platform::File::open(temporary, platform::Access::Write, platform::ShareMode::ShareNone,
                                               platform::Disposition::CreateFresh);
        if (!file)
            return false;
        // A short write counts as a failure like a refused one.
        bool written = !FaultHere() && file->write(text.data(), text.size()) == static_cast<int64_t>(text.size());
        if (!written || (durable && (FaultHere() || !file->flush()))) {
            // The error is kept before close and delete so their own errors do not replace the one
            // reported.
            uint32_t error = platform::GetLastError();
            file->close();
            platform::DeleteFile(temporary);
            platform::SetLastError(error);
            return false;
        }
    }
    if (FaultHere() || !(replace ? platform::ReplaceFile(temporary, productPath)
                                 : platform::MoveFile(temporary, productPath, false))) {
        uint32_t error = platform::GetLastError();
        platform::DeleteFile(temporary);
        platform::SetLastError(error);
        return false;
    }
    return true;
}

} // namespace

bool ReplaceTextFile(const std::string& productPath, std::string_view text, bool durable) {
    return WriteAndRename(productPath, text, durable, true);
}

bool CreateTextFile(const std::string& productPath, std::string_view text) {
    return WriteAndRename(productPath, text, true, false);
}

std::optional<std::string> ReadAdministrationText(std::string_view name) {
    std::string path;
    if (lffnamC(kSlotAdministration, name, path) != 0)
        return std::nullopt;
    return ReadTextFile(path);
}

} // namespace store
