// Standard streams into "STDERR.OUT": both descriptors are replaced, so C and C++ streams and child
// processes all write into the file.
#include "quillon/app/StandardStreams.h"

#include "platform/LastError.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

bool RedirectStandardStreams() {
    // Created afresh: whatever stands there (a link planted in a shared working directory, say) is
    // removed, never written through.
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 2; ++attempt) {
        if (unlink(kStandardStreamsFile) != 0 && errno != ENOENT)
            break;
        fd = open(kStandardStreamsFile, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    }
    if (fd < 0) {
        platform::SetLastErrorFromErrno();
        return false;
    }
    // Whatever is still buffered belongs to the old destination.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    bool redirected = dup2(fd, STDOUT_FILENO) >= 0 && dup2(fd, STDERR_FILENO) >= 0;
    if (!redirected)
        platform::SetLastErrorFromErrno();
    close(fd);
    return redirected;
}
