// Opening record files under Windows' sharing rules, with the in-use prompt for files that another
// program holds, and the open-file registry entries.
#include "UnitIo.h"

#include "UnitList.h"
#include "tav_inf/OpenMessages.h"

#include "platform/LastError.h"
#include "platform/ProductPath.h"

#include <cerrno>
#include <chrono>
#include <thread>

namespace tavinf {

namespace {

// The pause between the second and third try after the user agrees to retry.
constexpr auto kSecondTryDelay = std::chrono::milliseconds(500);

// Read-only opens let others read; update and create share nothing, and create replaces any
// existing file.
std::optional<platform::File> TryOpen(const std::string& fullName, OpenKind kind) {
    using platform::Access;
    using platform::Disposition;
    using platform::ShareMode;
    switch (kind) {
    case OpenKind::ReadOnly:
        return OpenRegularFile(fullName, Access::Read, ShareMode::ShareRead, Disposition::OpenExisting);
    case OpenKind::Update:
        return OpenRegularFile(fullName, Access::ReadWrite, ShareMode::ShareNone, Disposition::OpenExisting);
    case OpenKind::Create:
        return OpenRegularFile(fullName, Access::ReadWrite, ShareMode::ShareNone, Disposition::CreateAlways);
    }
    return std::nullopt;
}

bool HeldByAnother() {
    const uint32_t error = platform::GetLastError();
    // Only a sharing or lock violation counts as held by another program; other failures are not
    // retried.
    return error == platform::kErrorSharingViolation || error == platform::kErrorLockViolation;
}

bool AskRetry(const std::string& fullName) {
    // The prompt can change the last error, so it is saved and restored for HeldByAnother and
    // ErrnoForLastError, which read it afterwards.
    const uint32_t lastError = platform::GetLastError();
    const bool retry = ShowInUsePrompt(fullName);
    platform::SetLastError(lastError);
    return retry;
}

} // namespace

std::optional<platform::File> OpenRegularFile(const std::string& fullName, platform::Access access,
                                              platform::ShareMode share, platform::Disposition disposition) {
    // Links are not followed, so a link name fails to open rather than reaching its target.
    return platform::File::openNativeNoFollow(platform::ToNativePath(fullName), access, share, disposition);
}

// Error 0 maps to 0, and any error not listed maps to EINVAL.
int ErrnoForLastError(uint32_t lastError) {
    switch (lastError) {
    case 0:
        return 0;
    case platform::kErrorFileNotFound:
    case platform::kErrorPathNotFound:
    case platform::kErrorBadNetPath:
    case platform::kErrorInvalidName:
        return ENOENT;
    case platform::kErrorAccessDenied:
    case platform::kErrorNotSupported: // a link, FIFO or device: no file this layer may open
    case platform::kErrorSharingViolation:
    case platform::kErrorLockViolation:
        return EACCES;
    case platform::kErrorTooManyOpenFiles:
        return EMFILE;
    case platform::kErrorNotEnoughMemory:
        return ENOMEM;
    case platform::kErrorDiskFull:
        return ENOSPC;
    case platform::kErrorFileExists:
    case platform::kErrorAlreadyExists:
        return EEXIST;
    case platform::kErrorInvalidHandle:
        return EBADF;
    case platform::kErrorFilenameTooLong:
        return ENAMETOOLONG;
    default:
        return EINVAL;
    }
}

std::optional<platform::File> OpenShared(const std::string& fullName, OpenKind kind, int& systemErrno) {
    std::optional<platform::File> file = TryOpen(fullName, kind);
    // Each agreed retry tries once at once; if the file is still held, it tries again after the
    // pause, then asks again. A failure for any other reason ends the loop.
    while (!file && HeldByAnother() && AskRetry(fullName)) {
        file = TryOpen(fullName, kind);
        if (file || !HeldByAnother())
            break;
        std::this_thread::sleep_for(kSecondTryDelay);
        file = TryOpen(fullName, kind);
    }
    if (!file) {
        systemErrno = ErrnoForLastError(platform::GetLastError());
        return std::nullopt;
    }
    // The file is registered with 1 when opened read-only and 2 otherwise.
    RegisterOpenFile(file->fd(), fullName, kind == OpenKind::ReadOnly ? 1 : 2);
    return file;
}

} // namespace tavinf
