#ifndef TESTENGINE_H
#define TESTENGINE_H

#include <QByteArray>
#include <QFile>
#include <QString>

#include <botan/pk_keys.h>
#include <botan/symkey.h>

#include <memory>
#include <optional>
#include <vector>

// The engine's half of session security, made with the library directly: it
// holds its signing key and the client's public value, agrees on session keys
// and signs its agreement values.
class TestEngine
{
public:
    // A fresh key agreement: the value sent to the client and the key derived from it.
    struct Agreement
    {
        std::vector<uint8_t> value;
        Botan::SymmetricKey key;
    };

    // Generates both key pairs and writes the client's key files in the standard
    // formats under configDirectory, the private key readable by its owner only.
    static std::optional<TestEngine> provision(const QString &configDirectory);
    // An engine that only agrees on keys, with the client's public key as
    // another tool wrote it (SubjectPublicKeyInfo PEM); it cannot sign.
    static std::optional<TestEngine> forClient(const QString &clientPublicPath);

    Agreement agree() const;
    std::vector<uint8_t> sign(const std::vector<uint8_t> &message) const;
    // The SessionAuthentication element as the engine sends it; no signature
    // attribute when signature is null.
    static QByteArray authentication(const std::vector<uint8_t> &value,
                                     const std::vector<uint8_t> *signature);

    static QString keyDirectory(const QString &configDirectory);
    static bool writeFile(const QString &path, const QByteArray &content,
                          QFile::Permissions permissions);

private:
    std::shared_ptr<Botan::Private_Key> signingKey;
    std::vector<uint8_t> clientValue;
};

#endif
