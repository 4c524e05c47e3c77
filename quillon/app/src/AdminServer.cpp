// The administration server from the "Net" setup path.
#include "quillon/app/AdminServer.h"

#include "TavCor_Reg10/TavReg.h"
#include "platform/Network.h"
#include "platform/ProductPath.h"
#include "quillon/app/ThisComputer.h"

namespace {

// "\\SERVER\share\..." or "\SERVER\...": the name up to the next backslash.
int ServerOfNetworkPath(std::string_view path, std::string& name) {
    size_t start = path.find_first_not_of("\\/");
    if (start == std::string_view::npos || start > 2)
        return 0;
    std::string_view rest = path.substr(start);
    name = std::string(rest.substr(0, rest.find_first_of("\\/")));
    return name.empty() ? 0 : 1;
}

} // namespace

int AdminServerOfPath(const std::string& setupPath, std::string& name, bool& local) {
    local = false;
    if (setupPath.empty())
        return 0;
    if (setupPath[0] == '\\' && !(setupPath.size() > 1 && setupPath[1] == '\\'))
        return ServerOfNetworkPath(setupPath, name);
    if (platform::IsUncPath(setupPath))
        return ServerOfNetworkPath(setupPath, name);
    if (setupPath[0] != '/')
        return 0;
    // A local path below the UNC root is a share mounted from the network, as a mapped drive was.
    std::string product = platform::ToProductPath(setupPath);
    if (platform::IsUncPath(product))
        return ServerOfNetworkPath(product, name);
    local = true;
    name = GetThisComputerName();
    return name.empty() ? 0 : 1;
}

int GetAdminServer(std::string* address, std::string& name) {
    char root[260] = {};
    if (!(NSYST_TavRegGetSetupPath("Net", root) & 0xFF))
        return 0;
    bool local = false;
    if (!AdminServerOfPath(root, name, local))
        return 0;
    if (local && address) {
        // The window asks at every refresh: a resolver that does not answer must not hold it up.
        platform::Resolution resolved = platform::ResolveHosts({name}, kAddressWaitMs).front();
        *address = resolved.error == 0 ? resolved.address : kNoHostAddress;
    }
    return 1;
}
