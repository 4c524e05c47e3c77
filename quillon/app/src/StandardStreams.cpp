// Standard streams into "STDERR.OUT": both descriptors are replaced, so C and C++ streams and child
// processes all write into the file.
#include "quillon/app/StandardStreams.h"

#include "platform/LastError.h"

#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

bool RedirectStandardStreams() {
    int fd = open(kStandardStreamsFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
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
