// Running a piece of a test as an ordinary user: the tests run as root in CI, where every file is
// writable, so permission rules can only be seen from an unprivileged child process.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace testsupport {

/// The account the child runs as: "nobody".
inline constexpr unsigned kUnprivilegedId = 65534;

/// Why an unprivileged child cannot be had here ("" when it can): only root can become another user.
std::string UnprivilegedUnavailable();

/// Runs `body` in a child process as uid and gid 65534 and gives its result (0 to 255); nothing when
/// the child could not be started or did not end normally.
std::optional<int> RunUnprivileged(const std::function<int()>& body);

} // namespace testsupport
