#include "testEngine.h"

#include "sessionParameters.h"

#include <QDir>
#include <QFileInfo>

#include <botan/auto_rng.h>
#include <botan/ec_group.h>
#include <botan/ecdh.h>
#include <botan/ecdsa.h>
#include <botan/ed25519.h>
#include <botan/pkcs8.h>
#include <botan/pubkey.h>
#include <botan/x509_key.h>

using protocol::agreementCurve;
using protocol::agreementKdf;

static Botan::RandomNumberGenerator &testRandom()
{
    static Botan::AutoSeeded_RNG rng;
    return rng;
}

static QByteArray toBytes(const std::string &text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

QString TestEngine::keyDirectory(const QString &configDirectory)
{
    return configDirectory + QStringLiteral("/enginectl");
}

bool TestEngine::writeFile(const QString &path, const QByteArray &content,
                           QFile::Permissions permissions)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(content) == content.size() && file.setPermissions(permissions);
}

std::optional<TestEngine> TestEngine::provision(const QString &configDirectory)
{
    TestEngine engine;
    engine.signingKey = std::make_shared<Botan::Ed25519_PrivateKey>(testRandom());
    // A standard EC key (id-ecPublicKey, named curve), as other tools write it.
    const Botan::ECDSA_PrivateKey clientKey(testRandom(), Botan::EC_Group(agreementCurve));
    engine.clientValue = clientKey.public_point().encode(Botan::PointGFp::UNCOMPRESSED);

    const QString directory = keyDirectory(configDirectory);
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    const QFile::Permissions everyone = ownerOnly | QFile::ReadGroup | QFile::ReadOther;
    if (!writeFile(directory + QStringLiteral("/server.pub"),
                   toBytes(Botan::X509::PEM_encode(*engine.signingKey)), everyone)
        || !writeFile(directory + QStringLiteral("/client.key"),
                      toBytes(Botan::PKCS8::PEM_encode(clientKey)), ownerOnly))
        return std::nullopt;
    return engine;
}

std::optional<TestEngine> TestEngine::forClient(const QString &clientPublicPath)
{
    TestEngine engine;
    try {
        const std::unique_ptr<Botan::Public_Key> client(
            Botan::X509::load_key(QFile::encodeName(clientPublicPath).toStdString()));
        const auto *ecClient = dynamic_cast<const Botan::EC_PublicKey *>(client.get());
        if (!ecClient)
            return std::nullopt;
        engine.clientValue = ecClient->public_point().encode(Botan::PointGFp::UNCOMPRESSED);
    } catch (const std::exception &) {
        return std::nullopt;
    }
    return engine;
}

TestEngine::Agreement TestEngine::agree() const
{
    const Botan::ECDH_PrivateKey ephemeral(testRandom(), Botan::EC_Group(agreementCurve));
    const Botan::PK_Key_Agreement agreement(ephemeral, testRandom(), agreementKdf);
    return {ephemeral.public_value(),
            agreement.derive_key(protocol::sessionKeyBytes, clientValue, nullptr, 0)};
}

std::vector<uint8_t> TestEngine::sign(const std::vector<uint8_t> &message) const
{
    Botan::PK_Signer signer(*signingKey, testRandom(), protocol::signaturePadding, Botan::IEEE_1363);
    return signer.sign_message(message, testRandom());
}

QByteArray TestEngine::authentication(const std::vector<uint8_t> &value,
                                      const std::vector<uint8_t> *signature)
{
    const auto base64 = [](const std::vector<uint8_t> &bytes) {
        return QByteArray(reinterpret_cast<const char *>(bytes.data()),
                          static_cast<qsizetype>(bytes.size()))
            .toBase64();
    };
    QByteArray element = "<SessionAuthentication public_key=\"" + base64(value) + '"';
    if (signature)
        element += " signature=\"" + base64(*signature) + '"';
    return element + "/>";
}
