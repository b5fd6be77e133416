#ifndef PRIVATENETWORK_H
#define PRIVATENETWORK_H

#include <QString>

// Moves the calling thread, and every process it starts from then on, into a
// network namespace of its own with only the loopback interface up: the fixed
// ports are then ours alone, whatever else runs on the machine. Needs root.
// An empty result means done; otherwise it says what failed. After a failure
// of unshare itself the thread is still in the shared network.
QString enterPrivateNetwork();

// In the private network, IPv4 multicast to the discovery group goes out over
// loopback (and so back to us) from 127.0.0.1.
QString routeMulticastOverLoopback();

// Moves the calling thread, and every process it starts from then on, into a
// mount namespace of its own and mounts there a tmpfs of the given size on
// path. Needs root; the result is as for enterPrivateNetwork.
QString mountSmallTmpfs(const QString &path, int kib);

// Moves the calling thread, and every process it starts from then on, into a
// mount namespace of its own where file is seen at path. Needs root; the
// result is as for enterPrivateNetwork.
QString bindFile(const QString &file, const QString &path);

#endif
