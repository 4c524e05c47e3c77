// Expanding %NAME% references as Windows' callers of expandable registry texts do.
#include "platform/Environment.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Environment, ExpandsKnownNamesAndLeavesTheRest) {
    testsupport::ScopedEnv env("TAVTEST_DIR", "/srv/cad");
    env.set("TAVTEST_UMLAUT", "M\xC3\xBCller");
    env.set("TAVTEST_UNSET", std::nullopt);
    const struct {
        std::string text;
        std::string expanded;
    } cases[] = {
        {"%TAVTEST_DIR%\\net", "/srv/cad\\net"},
        {"%tavtest_dir%", "/srv/cad"}, // names compare without regard to case where no exact one exists
        {"%TAVTEST_UMLAUT%", "M\xFCller"},
        {"%TAVTEST_UNSET%\\x", "%TAVTEST_UNSET%\\x"},
        {"100%", "100%"},
        {"%%TAVTEST_DIR%", "%/srv/cad"},
        {"a%TAVTEST_UNSET%TAVTEST_DIR%", "a%TAVTEST_UNSET/srv/cad"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandEnvironmentStrings(c.text), c.expanded) << c.text;
}

} // namespace
} // namespace platform
