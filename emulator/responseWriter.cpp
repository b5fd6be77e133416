#include "responseWriter.h"

#include "entities.h"
#include "serverSecurity.h"


#include <algorithm>
#include <utility>

ResponseWriter::ResponseWriter(const QString &root, ResponseSecurity security)
    : security(security.session), authenticationDue(security.session && security.withAuthentication)
{
    device.open(QIODevice::WriteOnly);
    writer.setDevice(&device);
    writer.setAutoFormatting(false);
    writer.writeStartDocument();
    startElement(root);
}

ResponseWriter &ResponseWriter::text(const QString &name, const QString &value)
{
    writer.writeAttribute(name, xmlSafe(value));
    return *this;
}

ResponseWriter &ResponseWriter::escaped(const QString &name, const QString &value)
{
    writer.writeAttribute(name, protocol::escapeEntities(xmlSafe(value)));
    return *this;
}

ResponseWriter &ResponseWriter::integer(const QString &name, qint64 value)
{
    writer.writeAttribute(name, QString::number(value));
    return *this;
}

ResponseWriter &ResponseWriter::real(const QString &name, double value)
{
    constexpr int significantDigits = 12; // positions and dB values never need more
    writer.writeAttribute(name, QString::number(value, 'g', significantDigits));
    return *this;
}

ResponseWriter &ResponseWriter::flag(const QString &name, bool value)
{
    writer.writeAttribute(name, value ? QStringLiteral("1") : QStringLiteral("0"));
    return *this;
}

ResponseWriter &ResponseWriter::base64(const QString &name, const QByteArray &bytes)
{
    writer.writeAttribute(name, QString::fromLatin1(bytes.toBase64()));
    return *this;
}

ResponseWriter &ResponseWriter::uri(const QString &value)
{
    if (!security)
        return text(QStringLiteral("uri"), value);
    const SecureSession::SealedValue sealed = security->encrypt(value);
    writer.writeAttribute(QStringLiteral("secure_uri"), sealed.value);
    writer.writeAttribute(QStringLiteral("nonce"), sealed.nonce);
    return *this;
}

void ResponseWriter::startElement(const QString &name)
{
    if (depth == 1)
        writeAuthenticationOnce();
    // Every child starts a line: a client decodes line by line, so a long
    // listing then never has to be held whole.
    if (depth >= 1)
        writer.writeCharacters(QStringLiteral("\n"));
    writer.writeStartElement(name);
    ++depth;
}

void ResponseWriter::endElement()
{
    if (depth == 1)
        writeAuthenticationOnce();
    writer.writeEndElement();
    --depth;
}

QByteArray ResponseWriter::finish()
{
    while (depth > 0)
        endElement();
    writer.writeEndDocument(); // adds the line feed
    QByteArray rest = take();
    if (!rest.endsWith('\n'))
        rest.append('\n');
    return rest;
}

QByteArray ResponseWriter::take()
{
    QByteArray written;
    written.swap(device.buffer());
    device.seek(0);
    return written;
}

QByteArray ResponseWriter::result(const QString &root, bool ok, ResponseSecurity security,
                                  const QString &reason)
{
    ResponseWriter response(root, security);
    response.text(QStringLiteral("result"), ok ? QStringLiteral("OK") : QStringLiteral("Error"));
    if (!ok && !reason.isEmpty())
        response.text(QStringLiteral("reason"), reason);
    return response.finish();
}

void ResponseWriter::writeAuthenticationOnce()
{
    if (!std::exchange(authenticationDue, false))
        return;
    writer.writeEmptyElement(QStringLiteral("SessionAuthentication"));
    writer.writeAttribute(QStringLiteral("public_key"), security->publicKeyText());
    writer.writeAttribute(QStringLiteral("signature"), security->signatureText());
}

QString xmlSafe(const QString &text)
{
    const bool clean = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x20 && u < 0xD800) || u == 0x9 || u == 0xA || u == 0xD;
    });
    if (clean)
        return text;
    QString safe;
    safe.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            safe.append(c).append(text.at(++i));
            continue;
        }
        const char16_t u = c.unicode();
        const bool allowed = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u < 0xD800)
                             || (u >= 0xE000 && u <= 0xFFFD);
        safe.append(allowed ? c : QChar(QChar::ReplacementCharacter));
    }
    return safe;
}
