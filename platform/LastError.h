// The calling thread's last system error, with the numbers that callers of the original see.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

/// Error numbers as the procedures and their callers know them.
enum ErrorNumber : uint32_t {
    kErrorSuccess = 0,
    kErrorFileNotFound = 2,
    kErrorPathNotFound = 3,
    kErrorTooManyOpenFiles = 4,
    kErrorAccessDenied = 5,
    kErrorInvalidHandle = 6,
    kErrorInvalidData = 13,
    kErrorNotEnoughMemory = 8,
    kErrorNotSameDevice = 17,
    kErrorNoMoreFiles = 18,
    kErrorNotReady = 21,
    kErrorSharingViolation = 32,
    kErrorLockViolation = 33,
    kErrorNotSupported = 50,
    kErrorBadNetPath = 53,
    kErrorFileExists = 80,
    kErrorInvalidParameter = 87,
    kErrorDiskFull = 112,
    kErrorInvalidName = 123,
    kErrorDirNotEmpty = 145,
    kErrorAlreadyExists = 183,
    kErrorFilenameTooLong = 206,
    kErrorDirectory = 267,
    kErrorFileCorrupt = 1392,
    kErrorTimeout = 1460,
    kErrorHostNotFound = 11001, ///< a host name the resolver cannot find
};

/// An errno without a counterpart among the numbers above is reported as this bit plus the errno (as
/// Windows marks application-defined errors), so that ErrorText still gives the C library's message.
inline constexpr uint32_t kErrorFromErrnoFlag = 0x20000000;

/// The calling thread's last error.
uint32_t GetLastError();
void SetLastError(uint32_t error);

/// Maps a C library errno to the error number callers expect (ENOENT gives 2, EACCES 5, ...).
/// 0 gives 0; an errno without a counterpart gives kErrorFromErrnoFlag | errno.
uint32_t ErrorFromErrno(int errnoValue);

/// Sets the last error from errno and returns it.
uint32_t SetLastErrorFromErrno();
uint32_t SetLastErrorFromErrno(int errnoValue);

/// The text of an error number: the C library's message for the matching errno; numbers without an
/// errno counterpart (18, 32, 11001, ...) have their own short English text; any other gives "Error N".
std::string ErrorText(uint32_t error);

} // namespace platform
