#include "attributeReaders.h"
#include "clControlInterface.h"
#include "clSessionSecurity.h"
#include "keyFolder.h"
#include "sessionKeys.h"
#include "sessionParameters.h"

#include <exception>

static const char *const authenticationFailure = "authentication failure";
static const char *const signatureFailure = "signature verification failed";

static std::vector<uint8_t> toVector(const QByteArray &bytes)
{
    return std::vector<uint8_t>(bytes.cbegin(), bytes.cend());
}

std::optional<QString> clSessionSecurity::authenticate(const QByteArray &publicValue,
                                                       const QByteArray &signature)
{
    try {
        if (!keys->verificationKey) {
            if (keys->verificationKeyWrongType)
                return QStringLiteral("%1 is not an %2 public key")
                    .arg(QLatin1String(protocol::verificationKeyFile),
                         QLatin1String(protocol::signatureScheme));
            return QString::fromLatin1(authenticationFailure);
        }
        // The signature covers the decoded value, not its Base64 text. Ed25519
        // has a single fixed-length signature form, the IEEE 1363 one; the
        // library accepts no other for it.
        Botan::PK_Verifier verifier(*keys->verificationKey, protocol::signaturePadding,
                                    Botan::IEEE_1363);
        verifier.update(toVector(publicValue));
        if (!verifier.check_signature(toVector(signature)))
            return QString::fromLatin1(signatureFailure);
        if (!keys->keyAgreement)
            return QString::fromLatin1(authenticationFailure);
        // Assigned only once derived, so that a failure keeps the earlier key.
        keys->sessionKey = keys->keyAgreement->derive_key(
            protocol::sessionKeyBytes, reinterpret_cast<const uint8_t *>(publicValue.constData()),
            static_cast<size_t>(publicValue.size()), nullptr, 0);
        return std::nullopt;
    } catch (const std::exception &failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return QString::fromLatin1(authenticationFailure);
    }
}

void clControlInterface::handleSessionAuthentication(const ResponseAttributes &attributes)
{
    try {
        // Characters outside the Base64 alphabet are skipped, as for every binary attribute.
        const QByteArray publicValue = attr::base64Bytes(attributes, "public_key");
        const QByteArray signature = attr::base64Bytes(attributes, "signature");
        security->loadKeys();
        if (const std::optional<QString> failure = security->authenticate(publicValue, signature)) {
            emit error(*failure);
            return;
        }
        // The session key is in place before the flag, and both before the
        // signal, so that a receiver of authenticated() can send secure
        // requests at once.
        isAuthenticated = true;
        emit authenticated();
    } catch (const std::exception &failure) {
        emit error(QString::fromUtf8(failure.what()));
    } catch (...) {
        emit error(QString::fromLatin1(authenticationFailure));
    }
}
