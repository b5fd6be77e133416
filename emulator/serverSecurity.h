#ifndef EMULATOR_SERVERSECURITY_H
#define EMULATOR_SERVERSECURITY_H

#include <QString>

#include <botan/auto_rng.h>
#include <botan/ec_group.h>
#include <botan/pk_keys.h>
#include <botan/secmem.h>

#include <memory>
#include <optional>
#include <vector>

class SecureSession;

// The key set of --keys DIR: the server's Ed25519 signing key (server.key)
// and the client's static secp256r1 public key (client.pub).
class ServerKeys
{
public:
    // Reads both files; on failure returns null and sets *error.
    static std::unique_ptr<ServerKeys> load(const QString &directory, QString *error);
    ~ServerKeys();

    // A fresh session for one connection: a new ephemeral ECDH key, its signed
    // public value and the session key agreed with the client's public key.
    std::unique_ptr<SecureSession> newSession();

private:
    ServerKeys() = default;

    Botan::AutoSeeded_RNG rng;
    std::unique_ptr<Botan::Private_Key> signingKey;
    std::vector<uint8_t> clientPublicValue;
    std::optional<Botan::EC_Group> group;
};

// The security state of one connection. The SessionAuthentication element
// goes into the first response; from then on URIs travel encrypted.
class SecureSession
{
public:
    struct SealedValue
    {
        QString value; // Base64(ciphertext || tag)
        QString nonce; // Base64(12 bytes)
    };

    SecureSession(Botan::RandomNumberGenerator &rng, QString publicKeyText, QString signatureText,
                  Botan::secure_vector<uint8_t> sessionKey);

    const QString &publicKeyText() const { return publicKey; }
    const QString &signatureText() const { return signature; }

    // True once until the SessionAuthentication element has been written.
    bool takeAuthenticationPending();
    bool authenticationPending() const { return pending; }

    SealedValue encrypt(const QString &text);
    // Empty when the value cannot be opened (not Base64, wrong nonce, bad tag).
    std::optional<QString> decrypt(const QString &value, const QString &nonce) const;

private:
    Botan::RandomNumberGenerator &rng;
    QString publicKey;
    QString signature;
    Botan::secure_vector<uint8_t> key;
    bool pending = true;
};

#endif
