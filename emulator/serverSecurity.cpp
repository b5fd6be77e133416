#include "serverSecurity.h"

#include "keyFolder.h"
#include "sessionParameters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <botan/aead.h>
#include <botan/data_src.h>
#include <botan/ecdh.h>
#include <botan/ecc_key.h>
#include <botan/pk_algs.h>
#include <botan/pkcs8.h>
#include <botan/pubkey.h>
#include <botan/x509_key.h>

namespace {

QByteArray readSmallFile(const QString &path, QString *error)
{
    constexpr qint64 maxKeyFileBytes = 64 * 1024; // a PEM key is a few hundred bytes
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return {};
    }
    return file.read(maxKeyFileBytes);
}

QString toBase64(const uint8_t *data, size_t size)
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).toBase64());
}

} // namespace

std::unique_ptr<ServerKeys> ServerKeys::load(const QString &directory, QString *error)
{
    std::unique_ptr<ServerKeys> keys(new ServerKeys);
    const QString serverKeyPath = QDir(directory).filePath(QLatin1String(protocol::signingKeyFile));
    const QString clientPubPath = QDir(directory).filePath(QLatin1String(protocol::clientPublicKeyFile));
    try {
        const QByteArray serverPem = readSmallFile(serverKeyPath, error);
        if (serverPem.isEmpty()) {
            if (error->isEmpty())
                *error = QStringLiteral("%1 is empty").arg(serverKeyPath);
            return nullptr;
        }
        Botan::DataSource_Memory serverSource(serverPem.toStdString());
        keys->signingKey = Botan::PKCS8::load_key(serverSource);
        if (keys->signingKey->algo_name() != protocol::signatureScheme) {
            *error = QStringLiteral("%1 holds a %2 key, not %3")
                         .arg(serverKeyPath, QString::fromStdString(keys->signingKey->algo_name()),
                              QLatin1String(protocol::signatureScheme));
            return nullptr;
        }

        const QByteArray clientPem = readSmallFile(clientPubPath, error);
        if (clientPem.isEmpty()) {
            if (error->isEmpty())
                *error = QStringLiteral("%1 is empty").arg(clientPubPath);
            return nullptr;
        }
        Botan::DataSource_Memory clientSource(clientPem.toStdString());
        std::unique_ptr<Botan::Public_Key> clientKey(Botan::X509::load_key(clientSource));
        const auto *ecKey = dynamic_cast<const Botan::EC_PublicKey *>(clientKey.get());
        const Botan::EC_Group expected(protocol::agreementCurve);
        if (!ecKey || ecKey->domain() != expected) {
            *error = QStringLiteral("%1 is not a %2 public key").arg(clientPubPath, protocol::agreementCurve);
            return nullptr;
        }
        keys->clientPublicValue = ecKey->public_point().encode(Botan::PointGFp::UNCOMPRESSED);
        keys->group = expected;
    } catch (const std::exception &e) {
        *error = QStringLiteral("cannot load keys from %1: %2")
                     .arg(directory, QString::fromUtf8(e.what()));
        return nullptr;
    }

    const QFileInfo serverKeyInfo(serverKeyPath);
    if (serverKeyInfo.permissions() & (QFile::ReadGroup | QFile::ReadOther))
        error->append(QStringLiteral("warning: %1 is readable by others; chmod 600 it")
                          .arg(serverKeyPath));
    return keys;
}

ServerKeys::~ServerKeys() = default;

std::unique_ptr<SecureSession> ServerKeys::newSession()
{
    const Botan::ECDH_PrivateKey ephemeral(rng, *group);
    const std::vector<uint8_t> publicValue = ephemeral.public_value();

    Botan::PK_Signer signer(*signingKey, rng, protocol::signaturePadding, Botan::IEEE_1363);
    const std::vector<uint8_t> signature = signer.sign_message(publicValue, rng);

    Botan::PK_Key_Agreement agreement(ephemeral, rng, protocol::agreementKdf);
    const Botan::SymmetricKey derived =
        agreement.derive_key(protocol::sessionKeyBytes, clientPublicValue, std::string());

    return std::make_unique<SecureSession>(
        rng, toBase64(publicValue.data(), publicValue.size()),
        toBase64(signature.data(), signature.size()), derived.bits_of());
}

SecureSession::SecureSession(Botan::RandomNumberGenerator &rng, QString publicKeyText,
                             QString signatureText, Botan::secure_vector<uint8_t> sessionKey)
    : rng(rng), publicKey(std::move(publicKeyText)), signature(std::move(signatureText)),
      key(std::move(sessionKey))
{
}

bool SecureSession::takeAuthenticationPending()
{
    const bool was = pending;
    pending = false;
    return was;
}

SecureSession::SealedValue SecureSession::encrypt(const QString &text)
{
    const QByteArray plain = text.toUtf8();
    const Botan::secure_vector<uint8_t> nonce = rng.random_vec(protocol::nonceBytes);

    auto cipher = Botan::AEAD_Mode::create_or_throw(protocol::cipherName, Botan::ENCRYPTION);
    cipher->set_key(key);
    cipher->start(nonce);
    Botan::secure_vector<uint8_t> buffer(plain.begin(), plain.end());
    cipher->finish(buffer);

    return {toBase64(buffer.data(), buffer.size()), toBase64(nonce.data(), nonce.size())};
}

std::optional<QString> SecureSession::decrypt(const QString &value, const QString &nonce) const
{
    const auto sealedResult = QByteArray::fromBase64Encoding(
        value.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto nonceResult = QByteArray::fromBase64Encoding(
        nonce.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!sealedResult || !nonceResult || nonceResult.decoded.size() != qsizetype(protocol::nonceBytes))
        return std::nullopt;
    const QByteArray &sealed = sealedResult.decoded;
    const QByteArray &nonceBytesDecoded = nonceResult.decoded;
    try {
        auto cipher = Botan::AEAD_Mode::create_or_throw(protocol::cipherName, Botan::DECRYPTION);
        cipher->set_key(key);
        cipher->start(reinterpret_cast<const uint8_t *>(nonceBytesDecoded.constData()),
                      size_t(nonceBytesDecoded.size()));
        Botan::secure_vector<uint8_t> buffer(sealed.begin(), sealed.end());
        cipher->finish(buffer);
        return QString::fromUtf8(reinterpret_cast<const char *>(buffer.data()),
                                 qsizetype(buffer.size()));
    } catch (const std::exception &) {
        return std::nullopt; // too short, bad tag: the caller answers "Error"
    }
}
