// The tavinfo tool: aligned text and JSON for a good file, a non-zero exit when any file failed.
#include "ObjectFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

using namespace tavinftest;

namespace {

// exitCode stays -1 unless the tool ran and exited normally.
struct ToolRun {
    int exitCode = -1;
    std::string output;
};

// The arguments are passed to the shell as they are.
ToolRun RunTool(const std::string& arguments) {
    ToolRun run;
    // Standard error goes to /dev/null, so `output` holds only standard output.
    FILE* pipe = popen((std::string(TAVINFO_PATH) + " " + arguments + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return run;
    char chunk[4096];
    // Reads in chunks until end of file, so output of any length is kept whole.
    for (size_t got; (got = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        run.output.append(chunk, got);
    const int status = pclose(pipe);
    // pclose gives a wait status; a tool killed by a signal counts as -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(TavinfoTool, PrintsTextAndJsonAndFailsWhenAFileFails) {
    testsupport::TempDir dir;
    // UTC fixes the zone, so the stored times print as the same calendar dates on every machine.
    testsupport::ScopedEnv env("TZ", "UTC");
    DrawingFacts facts;
    // The stamp's zero padding is not printed: the text line shows just "AB".
    facts.stamp = "AB" + std::string(10, '\0');
    const std::string good = dir / "house.nas";
    testsupport::WriteFile(good, ObjectFile(DrawingSeries(147, facts)));

    const ToolRun text = RunTool(good);
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_NE(text.output.find("  kind        71 (assistant)\n"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("  release     20.3\n"), std::string::npos);
    EXPECT_NE(text.output.find("  first date  2009-02-14\n"), std::string::npos);
    EXPECT_NE(text.output.find("  name        Ground floor\n"), std::string::npos);
    EXPECT_NE(text.output.find("  stamp       AB\n"), std::string::npos);

    // A good file and a missing one in one run: the good file is still reported in full, but the
    // run exits with 1.
    const ToolRun json = RunTool("--json " + good + " " + dir / "missing.ndw");
    // In JSON, release 20.3 appears as the integer 203.
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_NE(json.output.find("\"release\": 203, \"firstDate\": \"2009-02-14\", \"secondDate\": \"2010-03-01\""),
              std::string::npos)
        << json.output;
    EXPECT_NE(json.output.find("\"result\": -1, \"kind\": -1, \"kindName\": \"unknown\", \"error\": \"No such file "
                               "or directory\""),
              std::string::npos)
        << json.output;
}

TEST(TavinfoTool, FailuresSayWhyAndTheCommandLineIsGetoptsOwn) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "notes.ndw", "plain text, no record file");
    testsupport::WriteFile(dir / "-dash.nas", "x");
    struct Case {
        std::string arguments;
        int exitCode;
        std::string output;
    };
    // "--" ends the options, so a file named with a leading dash is taken as a file. No arguments
    // at all, or an unknown option, exit with 2.
    const Case cases[] = {
        {dir / "missing.ndw", 1, "  error       No such file or directory\n"},
        {dir.path(), 1, "  error       Is a directory\n"},
        {dir / "notes.ndw", 1, "  error       not a "},
        {"-- " + dir / "-dash.nas", 1, "-dash.nas\n  error       "},
        {"--help", 0, "Usage: tavinfo [--json] [--] FILE...\n"},
        {"-h", 0, "Usage: tavinfo"},
        {"--version", 0, "tavinfo 20"},
        {"", 2, ""},
        {"--bogus " + dir / "notes.ndw", 2, ""},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
        // Each case needs only its text somewhere in standard output; an empty expectation only
        // checks the exit code.
        EXPECT_NE(run.output.find(c.output), std::string::npos) << c.arguments << "\n" << run.output;
    }
}

} // namespace
