#ifndef PROTOCOL_SESSIONPARAMETERS_H
#define PROTOCOL_SESSIONPARAMETERS_H

#include <cstddef>

// How a secure session is made, in the cryptographic library's own names. The
// client and the emulator implement it independently; both take these.
namespace protocol {

// The engine signs with this scheme...
constexpr char signatureScheme[] = "Ed25519";
// ...the SHA-256 digest of the raw bytes of its key-agreement value, without
// domain separation; the signature travels in its one fixed-length form.
constexpr char signaturePadding[] = "SHA-256";

// The client's static key and the engine's per-connection key agree on this
// curve; the value on the wire is an uncompressed point.
constexpr char agreementCurve[] = "secp256r1";
// HKDF gives exactly the key length asked for from an empty salt and info.
constexpr char agreementKdf[] = "HKDF(SHA-256)";

// URIs travel sealed with this cipher under a key of this length...
constexpr char cipherName[] = "ChaCha20Poly1305";
constexpr std::size_t sessionKeyBytes = 32;
// ...and a fresh nonce of this length per value, which selects the RFC 8439
// construction.
constexpr std::size_t nonceBytes = 12;

} // namespace protocol

#endif
