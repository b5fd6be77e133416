#include "clSessionSecurity.h"
#include "sessionKeys.h"
#include "sessionParameters.h"

#include <botan/aead.h>
#include <botan/filters.h>
#include <botan/pipe.h>

// The filter owns the cipher, the pipe will own the filter.
static std::unique_ptr<Botan::Cipher_Mode_Filter> cipherFilter(Botan::Cipher_Dir direction)
{
    return std::make_unique<Botan::Cipher_Mode_Filter>(
        Botan::AEAD_Mode::create_or_throw(protocol::cipherName, direction).release());
}

clSessionSecurity::SecureValue clSessionSecurity::encrypt(const QString &text)
{
    // Fresh for every value.
    const Botan::secure_vector<uint8_t> nonce = keys->random().random_vec(protocol::nonceBytes);
    return encrypt(text, QByteArray(reinterpret_cast<const char *>(nonce.data()),
                                    static_cast<qsizetype>(nonce.size())));
}

clSessionSecurity::SecureValue clSessionSecurity::encrypt(const QString &text,
                                                          const QByteArray &nonce)
{
    auto filter = cipherFilter(Botan::ENCRYPTION);
    // The filter wants its nonce before its key.
    filter->set_iv(Botan::InitializationVector(reinterpret_cast<const uint8_t *>(nonce.constData()),
                                               static_cast<size_t>(nonce.size())));
    filter->set_key(keys->sessionKey);

    auto encoder = std::make_unique<Botan::Base64_Encoder>(false, 0, false);
    Botan::Pipe pipe(filter.release(), encoder.release());
    const QByteArray plain = text.toUtf8();
    pipe.process_msg(reinterpret_cast<const uint8_t *>(plain.constData()),
                     static_cast<size_t>(plain.size()));
    const std::string value = pipe.read_all_as_string();
    return {QString::fromStdString(value), QString::fromLatin1(nonce.toBase64())};
}

QString clSessionSecurity::decrypt(const QString &value, const QString &nonce)
{
    // The nonce is used as received; the cipher rejects lengths it has no construction for.
    const QByteArray rawNonce = QByteArray::fromBase64(nonce.toLatin1());
    auto filter = cipherFilter(Botan::DECRYPTION);
    filter->set_iv(Botan::InitializationVector(
        reinterpret_cast<const uint8_t *>(rawNonce.constData()),
        static_cast<size_t>(rawNonce.size())));
    filter->set_key(keys->sessionKey);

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
