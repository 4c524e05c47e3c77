// Standard output and standard error into "STDERR.OUT".
#include "quillon/app/StandardStreams.h"

#include "ChildProcess.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>

namespace {

// The leftover file checks that redirection starts the file afresh rather than appending to it.
TEST(StandardStreams, BothStreamsGoIntoAFreshFileInTheWorkingDirectory) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "STDERR.OUT", "left over from the last run\n");

    // Runs in a child because chdir and the redirection change state for the whole process, which
    // would reach the other tests.
    int status = quillontest::RunInChild([&] {
        if (chdir(dir.path().c_str()) != 0 || !RedirectStandardStreams())
            return 2;
        std::printf("to stdout\n");
        // stdout is flushed before stderr is written, so the lines reach the shared file in the
        // expected order.
        std::fflush(stdout);
        std::fprintf(stderr, "to stderr\n");
        std::cerr << "through cerr" << std::endl;
        return 0;
    });
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(testsupport::ReadFile(dir / "STDERR.OUT"), "to stdout\nto stderr\nthrough cerr\n");
}

} // namespace
