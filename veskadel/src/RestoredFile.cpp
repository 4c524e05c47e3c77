// A restore must never lose a version: once the saved bytes are in the installed file they stay
// there, whatever happens to its times afterwards.
#include "veskadel/src/RestoredFile.h"

#include "veskadel/src/ErrorChannel.h"

#include "platform/FileSystem.h"
#include "platform/LastError.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace veskadel {

namespace {

// Both the copy and the comparison work in 1 MiB blocks.
constexpr size_t kChunk = size_t{1} << 20;

using platform::Access;
using platform::Disposition;
using platform::ShareMode;

std::optional<platform::File> OpenForReading(const std::string& path) {
    return platform::File::openNativeNoFollow(path, Access::Read, ShareMode::ShareRead, Disposition::OpenExisting);
}

bool CopyBytes(platform::File& from, platform::File& to) {
    std::vector<char> buffer(kChunk);
    for (;;) {
        const int64_t got = from.read(buffer.data(), kChunk);
        if (got < 0)
            return false;
        // The copy counts as complete only after the end of the source is reached and the target
        // is flushed.
        if (got == 0)
            return to.flush();
        // A short write counts as a failure.
        if (to.write(buffer.data(), uint64_t(got)) != got)
            return false;
    }
}

} // namespace

bool PutSavedFileBack(const std::string& saved, const std::string& installed) {
    auto source = OpenForReading(saved);
    if (!source)
        return false;
    // The existing target is truncated and rewritten in place, and it is opened with no sharing
    // while the bytes go in.
    auto target = platform::File::openNativeNoFollow(installed, Access::Write, ShareMode::ShareNone,
                                                     Disposition::TruncateExisting);
    if (!target || !CopyBytes(*source, *target))
        return false;
    struct stat st;
    if (fstat(source->fd(), &st) == 0) {
        // The saved file's access and modification times are applied. The mode mask 0777 drops the
        // set-ID and sticky bits.
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        if (futimens(target->fd(), times) != 0 || fchmod(target->fd(), st.st_mode & 0777) != 0) {
            platform::SetLastErrorFromErrno();
            // A failure here is only reported. The function still returns true, because the saved
            // bytes are already in the installed file.
            ReportError("Could not set the times and rights of the restored file %s", installed.c_str());
        }
    }
    // The last error is cleared so the errno just reported does not read as a failed restore.
    platform::SetLastError(platform::kErrorSuccess);
    return true;
}

bool HoldsSameBytes(const std::string& first, const std::string& second) {
    auto a = OpenForReading(first);
    auto b = OpenForReading(second);
    // Files of different sizes differ without reading a byte.
    if (!a || !b || a->size() != b->size())
        return false;
    std::vector<char> left(kChunk), right(kChunk);
    for (;;) {
        const int64_t got = a->read(left.data(), kChunk);
        // The second file is asked for as many bytes as the first gave, so a shorter read from it
        // counts as a difference.
        if (got < 0 || b->read(right.data(), uint64_t(got)) != got)
            return false;
        // Both files reached their end together with every block equal.
        if (got == 0)
            return true;
        if (std::memcmp(left.data(), right.data(), size_t(got)) != 0)
            return false;
    }
}

} // namespace veskadel
