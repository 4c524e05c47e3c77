// Error numbers of socket operations, as the socket layer of the original reported them.
#pragma once

namespace platform {

/// Maps an errno of a socket call to the number a ping reports (EHOSTUNREACH gives 10065, ...);
/// values without a socket meaning map like any other system error.
int SocketErrorFromErrno(int errnoValue);

} // namespace platform
