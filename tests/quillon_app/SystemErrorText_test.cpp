// The text of the last system error.
#include "quillon/app/SystemErrorText.h"

#include "platform/LastError.h"

#include <gtest/gtest.h>

namespace {

// The text equals the platform's own text for the error, and reading it leaves the thread's last
// error unchanged.
TEST(SystemErrorText, TextOfTheThreadsLastError) {
    platform::SetLastError(platform::kErrorFileNotFound);
    EXPECT_EQ(GetSystemErrorText(), platform::ErrorText(platform::kErrorFileNotFound));
    EXPECT_EQ(GetSystemErrorText().find("Windows Error Message"), std::string::npos);
    EXPECT_EQ(platform::GetLastError(), platform::kErrorFileNotFound);
}

TEST(SystemErrorText, AnErrorWithoutTextGetsTheNumberedFallback) {
    // 3999999 has no system text, so its number is appended to a fixed prefix.
    platform::SetLastError(3999999);
    EXPECT_EQ(GetSystemErrorText(), "Windows Error Message: 3999999");
}

} // namespace
