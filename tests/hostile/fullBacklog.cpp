#include "fullBacklog.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

bool FullBacklog::open(quint16 port)
{
    // Not inherited: a client started later would keep the port taken.
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const auto *generic = reinterpret_cast<const sockaddr *>(&address);
    // An earlier test's connections may linger on the port.
    const int reuse = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    return listener >= 0 && filler >= 0 && ::bind(listener, generic, sizeof address) == 0
           && ::listen(listener, 0) == 0 && ::connect(filler, generic, sizeof address) == 0;
}

FullBacklog::~FullBacklog()
{
    if (filler >= 0)
        ::close(filler);
    if (listener >= 0)
        ::close(listener);
}
