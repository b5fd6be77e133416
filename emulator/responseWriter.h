#ifndef EMULATOR_RESPONSEWRITER_H
#define EMULATOR_RESPONSEWRITER_H

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QXmlStreamWriter>

class SecureSession;

// What one response takes from the connection's secure session: the session
// that encrypts its URIs (null without one), and whether it is the response
// that carries the SessionAuthentication element. Whoever makes the response
// decides the latter once, for the connection's first response that the
// client reads whole.
struct ResponseSecurity
{
    SecureSession *session = nullptr;
    bool withAuthentication = false;
};

// Writes one response document: the declaration, a root element named after
// the request with its attributes, each child on a line of its own, and a
// line feed at the end (the client frames responses by line). A response
// told to carry the authentication gets the SessionAuthentication element as
// the root's first child.
class ResponseWriter
{
public:
    ResponseWriter(const QString &root, ResponseSecurity security);

    // Attributes of the element opened last.
    ResponseWriter &text(const QString &name, const QString &value);
    // Text that the client unescapes once more: written with its entities
    // escaped, so that an ampersand travels as "&amp;amp;".
    ResponseWriter &escaped(const QString &name, const QString &value);
    ResponseWriter &integer(const QString &name, qint64 value);
    ResponseWriter &real(const QString &name, double value);
    ResponseWriter &flag(const QString &name, bool value);
    ResponseWriter &base64(const QString &name, const QByteArray &bytes);
    // The URI attribute: plain `uri`, or with a secure session `secure_uri`
    // and `nonce`.
    ResponseWriter &uri(const QString &value);

    void startElement(const QString &name);
    void endElement();

    // Closes every open element and returns the document with its line feed
    // (what take() has not given yet).
    QByteArray finish();

    // The document written so far, for a client that receives it in pieces.
    QByteArray take();
    qsizetype pendingBytes() const { return device.size(); }

    // The plain result forms: <Name result="OK"/> and <Name result="Error"/>,
    // the latter with a `reason` when the engine says why.
    static QByteArray result(const QString &root, bool ok, ResponseSecurity security,
                             const QString &reason = QString());

private:
    // Once, before the root's first child or its end.
    void writeAuthenticationOnce();

    QBuffer device;
    QXmlStreamWriter writer;
    SecureSession *security;
    bool authenticationDue;
    int depth = 0;
};

// Removes characters that XML 1.0 cannot carry, so that names from a real
// folder never break the client's parser.
QString xmlSafe(const QString &text);

#endif
