// The per-thread last error and its mapping from and to the C library's errno values.
#include "platform/LastError.h"
#include "platform/Settings.h"

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// Each thread keeps its own value, starting at success, so one thread's failures never overwrite
// another's.
thread_local uint32_t t_lastError = kErrorSuccess;

/// Numbers that have no errno whose message would say the same thing.
const char* OwnText(uint32_t error) {
    // ErrorText looks here before the errno mapping. Sharing and lock violations, for instance,
    // have no errno of their own to map back to, even though EBUSY maps to a sharing violation.
    switch (error) {
    case kErrorSuccess:
        return "The operation completed successfully";
    case kErrorInvalidData:
        return "The data is invalid";
    case kErrorNoMoreFiles:
        return "There are no more files";
    case kErrorSharingViolation:
        return "The process cannot access the file because it is being used by another process";
    case kErrorLockViolation:
        return "The process cannot access the file because another process has locked a portion of the file";
    case kErrorBadNetPath:
        return "The network path was not found";
    case kErrorInvalidName:
        return "The file name, directory name or volume label syntax is incorrect";
    case kErrorDirectory:
        return "The directory name is invalid";
    case kErrorRegistryCorrupt:
        return "The configuration registry database is corrupt";
    case kErrorFileCorrupt:
        return "The file or directory is corrupted and unreadable";
    case kErrorHostNotFound:
        return "The host name could not be resolved";
    default:
        return nullptr;
    }
}

/// The errno whose message describes an error number, or 0.
int ErrnoForError(uint32_t error) {
    // Numbers that carry the flag hold the raw errno in the other bits. These come from
    // ErrorFromErrno's default case, so an unmapped errno comes back unchanged.
    if (error & kErrorFromErrnoFlag)
        return static_cast<int>(error & ~kErrorFromErrnoFlag);
    switch (error) {
    case kErrorFileNotFound:
        return ENOENT;
    // Several numbers share one errno. The reverse mapping is therefore not one to one: ENOENT
    // maps only to file-not-found, and EEXIST only to already-exists.
    case kErrorPathNotFound:
        return ENOENT;
    case kErrorTooManyOpenFiles:
        return EMFILE;
    case kErrorAccessDenied:
        return EACCES;
    case kErrorInvalidHandle:
        return EBADF;
    case kErrorNotEnoughMemory:
        return ENOMEM;
    case kErrorNotSameDevice:
        return EXDEV;
    case kErrorNotReady:
        return ENOMEDIUM;
    case kErrorNotSupported:
        return EOPNOTSUPP;
    case kErrorFileExists:
        return EEXIST;
    case kErrorInvalidParameter:
        return EINVAL;
    case kErrorDiskFull:
        return ENOSPC;
    case kErrorDirNotEmpty:
        return ENOTEMPTY;
    case kErrorAlreadyExists:
        return EEXIST;
    case kErrorFilenameTooLong:
        return ENAMETOOLONG;
    case kErrorTimeout:
        return ETIMEDOUT;
    default:
        // 0 means no errno message fits; ErrorText then falls back to the bare number.
        return 0;
    }
}

} // namespace

uint32_t GetLastError() {
    return t_lastError;
}

void SetLastError(uint32_t error) {
    t_lastError = error;
}

uint32_t ErrorFromErrno(int errnoValue) {
    switch (errnoValue) {
    case 0:
        return kErrorSuccess;
    case ENOENT:
        return kErrorFileNotFound;
    case ENOTDIR:
        return kErrorPathNotFound;
    case EMFILE:
    case ENFILE:
        return kErrorTooManyOpenFiles;
    // Several errnos collapse onto access-denied, so the original errno is lost. EROFS, for
    // example, later reads with EACCES's message.
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return kErrorAccessDenied;
    case EBADF:
        return kErrorInvalidHandle;
    case ENOMEM:
        return kErrorNotEnoughMemory;
    case EXDEV:
        return kErrorNotSameDevice;
    case ENOMEDIUM:
        return kErrorNotReady;
    case EBUSY:
    case ETXTBSY:
        return kErrorSharingViolation;
    case EOPNOTSUPP:
        return kErrorNotSupported;
    case EINVAL:
        return kErrorInvalidParameter;
    case ENOSPC:
    case EDQUOT:
        return kErrorDiskFull;
    case ENOTEMPTY:
        return kErrorDirNotEmpty;
    case EEXIST:
        return kErrorAlreadyExists;
    case ENAMETOOLONG:
        return kErrorFilenameTooLong;
    case ETIMEDOUT:
        return kErrorTimeout;
    default:
        // Keeps an errno with no mapping in the low bits under the flag, so ErrnoForError can
        // recover it for the message.
        return kErrorFromErrnoFlag | static_cast<uint32_t>(errnoValue);
    }
}

uint32_t SetLastErrorFromErrno() {
    // Reads errno at the moment of the call, so it must run before any other call can change
    // errno.
    return SetLastErrorFromErrno(errno);
}

uint32_t SetLastErrorFromErrno(int errnoValue) {
    uint32_t error = ErrorFromErrno(errnoValue);
    SetLastError(error);
    return error;
}

std::string ErrorText(uint32_t error) {
    // Order of sources: own text first, then the errno message, then "Error " and the decimal
    // number (an unknown 1234 gives "Error 1234").
    if (const char* text = OwnText(error))
        return text;
    if (int errnoValue = ErrnoForError(error)) {
        char buffer[256];
        // The returned pointer may point into the local buffer, so it is turned into a std::string
        // before the buffer goes out of scope.
        return strerror_r(errnoValue, buffer, sizeof buffer); // the GNU form returns the text
    }
    return "Error " + std::to_string(error);
}

} // namespace platform
