// Socket errno values mapped to the socket layer's error numbers.
#include "platform/src/SocketError.h"

#include "platform/LastError.h"
#include "platform/Network.h"

#include <cerrno>

namespace platform {

// EACCES/EPERM, ENETUNREACH and EHOSTUNREACH map to the ping constants, and a few other errnos map
// to fixed socket numbers. Any errno without a case here falls through to ErrorFromErrno, the
// general system mapping.
int SocketErrorFromErrno(int errnoValue) {
    switch (errnoValue) {
    case EACCES:
    case EPERM:
        return kPingAccessDenied;
    case EMFILE:
    case ENFILE:
        return 10024;
    case EAFNOSUPPORT:
        return 10047;
    case EADDRNOTAVAIL:
        return 10049;
    case ENETDOWN:
        return 10050;
    case ENETUNREACH:
        return kPingNetworkUnreachable;
    case ENOBUFS:
    case ENOMEM:
        return 10055;
    case ETIMEDOUT:
        return 10060;
    case ECONNREFUSED:
        return 10061;
    case EHOSTUNREACH:
        return kPingHostUnreachable;
    default:
        return static_cast<int>(ErrorFromErrno(errnoValue));
    }
}

} // namespace platform
