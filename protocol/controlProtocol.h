#ifndef PROTOCOL_CONTROLPROTOCOL_H
#define PROTOCOL_CONTROLPROTOCOL_H

#include <QtGlobal>

namespace protocol {

// Engines take control connections (TCP) and discovery queries (UDP) on this
// one port unless told otherwise.
constexpr quint16 controlPort = 4321;

// Organisation-local scopes: engines on the same site listen on both groups.
constexpr char discoveryGroupV4[] = "239.192.0.199";
constexpr char discoveryGroupV6[] = "ff08::c7";

// The text of every discovery document; any other text marks a stranger.
constexpr char discoveryWord[] = "mirotone";

} // namespace protocol

#endif
