#ifndef EMULATOR_KEYGEN_H
#define EMULATOR_KEYGEN_H

#include <QString>

// Writes a matching key set into a directory: server.key and server.pub
// (Ed25519), client.key and client.pub (ECDH over secp256r1). Private keys
// are unencrypted PKCS#8 PEM with mode 0600, public keys SubjectPublicKeyInfo
// PEM. Prints where the client's files go; returns the exit status.
int runKeygen(const QString &directory);

#endif
