// The error channel: where VESKADELLOG sends the lines, and their form.
#include "VeskadelTest.h"

#include "veskadel/src/ErrorChannel.h"

#include "platform/LastError.h"

namespace {

using veskadeltest::VeskadelTest;

// The base fixture supplies the log file, the environment and errorLog().
class ErrorChannel : public VeskadelTest {};

// Each line has the form "Error:" + formatted message + "(" + last error + ")" + newline; a
// message that ends in a newline therefore gives "...Error 5\n(5)\n".
TEST_F(ErrorChannel, LinesCarryTheMessageAndTheLastError) {
    platform::SetLastError(5);
    veskadel::ReportError("GetAce() failed. Error %d\n", 5);
    veskadel::ReportError("Where is %s ?", "C:\\app\\a.txt");
    EXPECT_EQ(errorLog(), "Error:GetAce() failed. Error 5\n(5)\nError:Where is C:\\app\\a.txt ?(5)\n");
    EXPECT_EQ(platform::GetLastError(), 5u) << "reporting keeps the error for the caller";
}

// "CON" sends lines to stdout; an unset variable, an empty value and a path that cannot be opened
// all drop the line without output.
TEST_F(ErrorChannel, ConsoleUnsetEmptyAndUnopenableChannels) {
    env.set("VESKADELLOG", "CON");
    testing::internal::CaptureStdout();
    platform::SetLastError(2);
    veskadel::ReportError("No files found.");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error:No files found.(2)\n");

    for (const std::optional<std::string>& channel :
         {std::optional<std::string>(), std::optional<std::string>(""), std::optional(dir / "missing/log")}) {
        env.set("VESKADELLOG", channel);
        testing::internal::CaptureStdout();
        veskadel::ReportError("dropped");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
    EXPECT_EQ(errorLog(), "");
}

} // namespace
