// This computer and its user, as the administration names them.
#pragma once

#include <string>

namespace platform {

/// The computer name: $COMPUTERNAME when set (that is how several workstations share one machine in
/// tests), else the host name up to its first dot, in upper case, at most 15 characters.
std::string ComputerName();

/// The login name of the effective user (the password database), else $USER; empty when neither
/// knows one.
std::string UserName();

/// The domain: $USERDOMAIN when set; else the machine's domain (the part after the first dot of its
/// fully qualified name, the NIS domain, or the resolver's search domain); else the computer name.
/// The resolver is asked for the fully qualified name once per process and waited for at most 200 ms.
std::string DomainName();

} // namespace platform
