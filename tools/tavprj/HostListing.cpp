// The hosts list: data.cfg's hosts in file order, the administration server, check-out files and,
// when asked, one concurrent ping round.
#include "Listings.h"

#include "platform/Encoding.h"
#include "platform/Network.h"
#include "platform/ProductPath.h"
#include "quillon/app/AdminServer.h"
#include "quillon/checkout/CheckoutFiles.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/NetworkAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"

#include <algorithm>

// A GetAdminServer result of 1 appends the server, but only when no data host already has its name
// in any case. Either way it shows up once.
int ListHosts(const TavprjOptions& options, RowWriter& out) {
    std::vector<std::string> hosts;
    get_host_list(hosts); // none (-12) is an installation without data hosts: an empty list
    std::string server;
    if (GetAdminServer(nullptr, server) == 1 && std::none_of(hosts.begin(), hosts.end(), [&](const std::string& h) {
            return platform::EqualsNoCase(h, server);
        }))
        hosts.push_back(server);

    std::vector<int> answers;
    if (options.ping)
        answers = platform::PingHosts(hosts, options.timeoutMs);

    for (size_t i = 0; i < hosts.size(); ++i) {
        const std::string& host = hosts[i];
        std::string share;
        std::optional<std::string> shown;
        // A host whose share path cannot be found is written with a null share.
        if (get_host_path(host, share) == 0)
            shown = platform::Cp1252ToUtf8(share);
        std::string checkoutFile;
        std::optional<std::string> checkout;
        // The file is shown only when the host counts as checked out and its file name resolves in
        // the administration slot; otherwise the field is null.
        if (IsHostCheckedOut(host) == 1 && lffnamC(kSlotAdministration, HostCheckoutFileName(host), checkoutFile) == 0)
            checkout = platform::ToNativePath(checkoutFile);

        out.beginRow();
        out.text("name", platform::Cp1252ToUtf8(host));
        out.text("share", shown);
        out.text("role", platform::EqualsNoCase(host, server) ? "administration server" : "data host");
        out.text("checkout_file", checkout);
        // A ping answer of 0 means the host answered; without --ping the flag has no value.
        out.flag("reachable", options.ping ? std::optional<bool>(answers[i] == 0) : std::nullopt);
        out.endRow();
    }
    return kExitListed;
}
