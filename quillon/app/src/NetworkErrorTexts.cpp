// Network and socket error texts.
#include "quillon/app/NetworkErrorTexts.h"

#include "platform/LastError.h"

#include <cstdint>

namespace {

struct NumberedText {
    int error;
    const char* text;
};

// The socket and network errors that pings and name look-ups report.
constexpr NumberedText kNetworkTexts[] = {
    {2250, "The network connection could not be found."},
    {10013, "An attempt was made to access a socket in a way forbidden by its access permissions."},
    {10050, "A socket operation encountered a dead network."},
    {10051, "A socket operation was attempted to an unreachable network."},
    {10054, "An existing connection was forcibly closed by the remote host."},
    {10060, "A connection attempt failed because the connected party did not properly respond after a period of "
            "time."},
    {10061, "No connection could be made because the target machine actively refused it."},
    {10065, "A socket operation was attempted to an unreachable host."},
    {11001, "No such host is known."},
    {11002, "This is usually a temporary error during hostname resolution and means that the local server did not "
            "receive a response from an authoritative server."},
    {11003, "A non-recoverable error occurred during a database lookup."},
    {11004, "The requested name is valid, but no data of the requested type was found."},
};

} // namespace

// The fixed table is searched only for numbers in 2100–2999 or 10000–11999. Anything else, or a
// number missing from the table, goes to platform::ErrorText, which is asked only for positive
// numbers.
std::string NetworkErrorText(int error) {
    bool network = (error >= 2100 && error <= 2999) || (error >= 10000 && error <= 11999);
    if (network)
        for (const NumberedText& entry : kNetworkTexts)
            if (entry.error == error)
                return entry.text;
    std::string text;
    if (error > 0)
        text = platform::ErrorText(static_cast<uint32_t>(error));
    // Trailing CR and LF are stripped so the text can sit inside a longer message.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    // No text, or the bare "Error <n>" form, counts as unknown. Example: -3 gives "Unknown WSA
    // error [-3]".
    if (text.empty() || text == "Error " + std::to_string(error))
        return "Unknown WSA error [" + std::to_string(error) + "]";
    return text;
}
