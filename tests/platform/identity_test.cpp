// Computer, user and domain names, with and without the environment's overrides.
#include "platform/Identity.h"

#include "tests/support/SilentResolver.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <pwd.h>
#include <unistd.h>

namespace {

TEST(Identity, ComputerNameOverriddenByEnvironment) {
    testsupport::ScopedEnv env("COMPUTERNAME", "WORKSTATION-7");
    EXPECT_EQ(platform::ComputerName(), "WORKSTATION-7");
}

TEST(Identity, ComputerNameFromHostName) {
    testsupport::ScopedEnv env("COMPUTERNAME", std::nullopt);
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    std::string expected = std::string(host).substr(0, std::string(host).find('.')).substr(0, 15);
    for (char& c : expected)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(platform::ComputerName(), expected);
}

TEST(Identity, UserNameIsTheEffectiveUsersLoginNameNotTheEnvironments) {
    testsupport::ScopedEnv env("USER", "someone-else");
    const passwd* entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(platform::UserName(), entry->pw_name);
}

TEST(Identity, DomainNameOverriddenOrTheMachinesOrTheComputerName) {
    testsupport::ScopedEnv env("COMPUTERNAME", "WS-DOMAINTEST");
    env.set("USERDOMAIN", "OFFICE");
    EXPECT_EQ(platform::DomainName(), "OFFICE");
    env.set("USERDOMAIN", std::nullopt);
    // Either the machine's own domain or, without one, the computer name: never empty.
    EXPECT_FALSE(platform::DomainName().empty());
}

// The window asks for the domain while it refreshes: a name server that does not answer costs it one
// ping's timeout, once, and the domain is still given.
TEST(Identity, DomainNameWaitsForASilentResolverAtMostOnce) {
    testsupport::ScopedEnv env("USERDOMAIN", std::nullopt);
    testsupport::SilentResolver silent;
    for (int call = 0; call < 2; ++call) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(platform::DomainName().empty());
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_LT(waited, std::chrono::milliseconds(call == 0 ? 600 : 100)) << call;
    }
}

} // namespace
