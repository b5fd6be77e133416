#include "attributeReaders.h"
#include "clControlInterface.h"
#include "clSessionSecurity.h"

#include <QXmlStreamReader>

#include <exception>

static const char *const authenticationFailure = "authentication failure";
static const char *const signatureFailure = "signature verification failed";
static const char *const wrongKeyType = "server.pub is not an Ed25519 public key";

// The engine signs a SHA-256 digest of its value; the signature is the plain
// concatenation of its components, not a DER sequence.
static const char *const signaturePadding = "SHA-256";

// ChaCha20-Poly1305 takes a 256-bit key.
constexpr size_t sessionKeyLength = 32;

// Characters outside the Base64 alphabet are skipped, as for every binary attribute.
static std::vector<uint8_t> readBase64Attribute(const QXmlStreamReader &reader, const char *name)
{
    const QByteArray bytes = attr::base64Bytes(reader.attributes(), QLatin1String(name));
    return std::vector<uint8_t>(bytes.cbegin(), bytes.cend());
}

void clControlInterface::handleSessionAuthentication()
{
    try {
        const std::vector<uint8_t> publicValue = readBase64Attribute(*xmlReader, "public_key");
        const std::vector<uint8_t> signature = readBase64Attribute(*xmlReader, "signature");
        security->loadKeys();
        if (!security->verificationKey) {
            emit error(QString::fromLatin1(security->verificationKeyWrongType ? wrongKeyType
                                                                              : authenticationFailure));
            return;
        }
        Botan::PK_Verifier verifier(*security->verificationKey, signaturePadding,
                                    Botan::IEEE_1363);
        verifier.update(publicValue);
        if (!verifier.check_signature(signature)) {
            emit error(QString::fromLatin1(signatureFailure));
            return;
        }
        if (!security->keyAgreement) {
            emit error(QString::fromLatin1(authenticationFailure));
            return;
        }
        // The state changes in this order so that a receiver of authenticated()
        // can send secure requests at once.
        security->sessionKey = security->keyAgreement->derive_key(
            sessionKeyLength, publicValue.data(), publicValue.size(), nullptr, 0);
        isAuthenticated = true;
        emit authenticated();
    } catch (const std::exception &failure) {
        emit error(QString::fromUtf8(failure.what()));
    } catch (...) {
        emit error(QString::fromLatin1(authenticationFailure));
    }
}
