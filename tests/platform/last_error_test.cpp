// The per-thread last error, its mapping from errno and its texts.
#include "platform/LastError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace {

using namespace platform;

TEST(LastError, MapsErrnoToTheNumbersCallersKnow) {
    const struct {
        int errnoValue;
        uint32_t expected;
    } cases[] = {
        {0, 0},        {ENOENT, 2},   {ENOTDIR, 3},        {EMFILE, 4},      {EACCES, 5},   {EPERM, 5},
        {EROFS, 5},    {EBADF, 6},    {ENOMEM, 8},         {EBUSY, 32},      {ETXTBSY, 32}, {EEXIST, 183},
        {ENOSPC, 112}, {EDQUOT, 112}, {ENAMETOOLONG, 206}, {ENOTEMPTY, 145}, {EINVAL, 87},  {ETIMEDOUT, 1460},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorFromErrno(c.errnoValue), c.expected) << std::strerror(c.errnoValue);
}

TEST(LastError, AnUnmappedErrnoKeepsItsMessage) {
    const uint32_t error = ErrorFromErrno(EPIPE);
    // An errno without a mapping is kept as the flag ORed with the errno, so ErrorText can still
    // find its C-library message.
    EXPECT_EQ(error, kErrorFromErrnoFlag | EPIPE);
    EXPECT_EQ(ErrorText(error), std::strerror(EPIPE));
}

TEST(LastError, TextsComeFromTheCLibraryOrAreTheirOwn) {
    EXPECT_EQ(ErrorText(kErrorFileNotFound), std::strerror(ENOENT));
    EXPECT_EQ(ErrorText(kErrorAccessDenied), std::strerror(EACCES));
    EXPECT_EQ(ErrorText(kErrorDiskFull), std::strerror(ENOSPC));
    EXPECT_EQ(ErrorText(kErrorHostNotFound), "The host name could not be resolved");
    EXPECT_EQ(ErrorText(kErrorSharingViolation),
              "The process cannot access the file because it is being used by another process");
    EXPECT_EQ(ErrorText(kErrorNoMoreFiles), "There are no more files");
    // A number with neither a mapping nor its own text gets the generic form.
    EXPECT_EQ(ErrorText(4711), "Error 4711");
}

TEST(LastError, IsKeptPerThread) {
    SetLastError(kErrorAccessDenied);
    // Starts at 99 so that reading the other thread's initial success is really observed.
    uint32_t seenInOtherThread = 99;
    std::thread other([&] {
        seenInOtherThread = GetLastError();
        EXPECT_EQ(SetLastErrorFromErrno(ENOENT), kErrorFileNotFound);
    });
    other.join();
    // A new thread starts at success, and the error it sets does not reach this thread.
    EXPECT_EQ(seenInOtherThread, kErrorSuccess);
    EXPECT_EQ(GetLastError(), kErrorAccessDenied);
}

} // namespace
