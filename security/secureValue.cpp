#include "clControlInterface.h"
#include "clSessionSecurity.h"

#include <botan/aead.h>
#include <botan/filters.h>
#include <botan/pipe.h>

static const char *const cipherName = "ChaCha20Poly1305";

// A 12-byte nonce selects the RFC 8439 construction; fresh for every value.
constexpr size_t nonceLength = 12;

// The filter owns the cipher, the pipe will own the filter.
static std::unique_ptr<Botan::Cipher_Mode_Filter> cipherFilter(Botan::Cipher_Dir direction)
{
    return std::make_unique<Botan::Cipher_Mode_Filter>(
        Botan::AEAD_Mode::create_or_throw(cipherName, direction).release());
}

clControlInterface::SecurePair clControlInterface::encryptSecureValue(const QString &text)
{
    auto filter = cipherFilter(Botan::ENCRYPTION);
    const Botan::InitializationVector nonce(security->random(), nonceLength);
    // The filter wants its nonce before its key.
    filter->set_iv(nonce);
    filter->set_key(security->sessionKey);

    auto encoder = std::make_unique<Botan::Base64_Encoder>(false, 0, false);
    Botan::Pipe pipe(filter.release(), encoder.release());
    const QByteArray plain = text.toUtf8();
    pipe.process_msg(reinterpret_cast<const uint8_t *>(plain.constData()),
                     static_cast<size_t>(plain.size()));
    const std::string value = pipe.read_all_as_string();

    const QByteArray rawNonce(reinterpret_cast<const char *>(nonce.begin()),
                              static_cast<qsizetype>(nonce.length()));
    return {QString::fromStdString(value), QString::fromLatin1(rawNonce.toBase64())};
}

QString clControlInterface::decryptSecureValue(const QString &value, const QString &nonce)
{
    // The nonce is used as received; the cipher rejects lengths it has no construction for.
    const QByteArray rawNonce = QByteArray::fromBase64(nonce.toLatin1());
    auto filter = cipherFilter(Botan::DECRYPTION);
    filter->set_iv(Botan::InitializationVector(
        reinterpret_cast<const uint8_t *>(rawNonce.constData()),
        static_cast<size_t>(rawNonce.size())));
    filter->set_key(security->sessionKey);

    // Whitespace is skipped, any other stray character is an error.
    auto decoder = std::make_unique<Botan::Base64_Decoder>(Botan::NONE);
    Botan::Pipe pipe(decoder.release(), filter.release());
    const QByteArray secure = value.toUtf8();
    // The tag is checked at the end of the message, before any output is read.
    pipe.process_msg(reinterpret_cast<const uint8_t *>(secure.constData()),
                     static_cast<size_t>(secure.size()));
    const std::string text = pipe.read_all_as_string();
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
