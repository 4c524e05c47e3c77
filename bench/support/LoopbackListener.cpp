// A listener on a loopback address, answering or silent.
#include "bench/support/LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bench {

bool ListenOnLoopback(const std::string& address, uint16_t port, bool silent, std::vector<int>& keep) {
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    inet_pton(AF_INET, address.c_str(), &where.sin_addr);
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    int reuse = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    // When silent the backlog is 0, so the few queued attempts made below already fill it.
    if (bind(listener, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 || listen(listener, silent ? 0 : 64)) {
        close(listener);
        return false;
    }
    // Nothing ever accepts on this listener, so queued connections stay pending while the
    // descriptor is kept open.
    keep.push_back(listener);
    for (int i = 0; silent && i < 2; ++i) {
        // The non-blocking connects return at once; their results are not checked.
        keep.push_back(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
        connect(keep.back(), reinterpret_cast<sockaddr*>(&where), sizeof where);
    }
    return true;
}

} // namespace bench
