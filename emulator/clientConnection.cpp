#include "clientConnection.h"

#include "log.h"
#include "requestDispatcher.h"
#include "responseWriter.h"
#include "serverSecurity.h"
#include "statusTicker.h"

#include <QTcpSocket>
#include <QTimer>

namespace {

// A request document is a few hundred bytes; an uploaded playlist is the
// only large one. Anything beyond this is answered "Error" and dropped.
constexpr qsizetype maxRequestBytes = 1024 * 1024;
// Deeper nesting than any request needs is refused.
constexpr int maxDepth = 16;
// Requests are not read while this much output waits for a slow reader,
constexpr qint64 pauseOutputBytes = 4 * 1024 * 1024;
// and a client that lets this much pile up is dropped.
constexpr qint64 maxOutputBytes = 64 * 1024 * 1024;
// How long a dropped client may take to receive its last answer.
constexpr int closeGraceMs = 2000;

} // namespace

ClientConnection::ClientConnection(QTcpSocket *socket, RequestDispatcher &dispatcher,
                                   StatusTicker &ticker, std::unique_ptr<SecureSession> security,
                                   QObject *parent)
    : QObject(parent), socket(socket), dispatcher(dispatcher), ticker(ticker),
      secure(std::move(security))
{
    socket->setParent(this);
    // Bounds what Qt buffers for us: a line longer than this can never complete.
    socket->setReadBufferSize(maxRequestBytes + 1);
    peerName = QStringLiteral("[%1]:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort());
    connect(socket, &QTcpSocket::readyRead, this, &ClientConnection::processInput);
    connect(socket, &QTcpSocket::bytesWritten, this, &ClientConnection::processInput);
    connect(socket, &QTcpSocket::disconnected, this, &ClientConnection::onDisconnected);
    emulog::detail(peerName + QStringLiteral(" connected"));
    // Data that arrived with the connection is read once the loop runs.
    QTimer::singleShot(0, this, &ClientConnection::processInput);
}

ClientConnection::~ClientConnection()
{
    ticker.unsubscribe(this);
}

void ClientConnection::setStatusSubscribed(bool subscribed)
{
    if (subscribed)
        ticker.subscribe(this);
    else
        ticker.unsubscribe(this);
}

void ClientConnection::send(const QByteArray &bytes)
{
    if (closing || socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (socket->bytesToWrite() > maxOutputBytes) {
        drop(QStringLiteral("client does not read its answers"));
        return;
    }
    socket->write(bytes);
}

void ClientConnection::processInput()
{
    while (!closing) {
        const bool connected = socket->state() == QAbstractSocket::ConnectedState;
        if (connected && socket->bytesToWrite() > pauseOutputBytes)
            return; // bytesWritten brings us back
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > maxRequestBytes) {
                rejectDocument(QStringLiteral("line too long"));
                drop(QStringLiteral("request too large"));
            }
            return;
        }
        feedLine(socket->readLine());
    }
}

void ClientConnection::feedLine(const QByteArray &line)
{
    // Blank lines between documents are tolerated.
    if (documentBytes == 0 && line.trimmed().isEmpty())
        return;
    documentBytes += line.size();
    if (documentBytes > maxRequestBytes) {
        rejectDocument(QStringLiteral("request too large"));
        drop(QStringLiteral("request too large"));
        return;
    }
    reader.addData(line);
    for (;;) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > maxDepth) {
                rejectDocument(QStringLiteral("nesting too deep"));
                return;
            }
            if (depth == 1) {
                current.name = reader.name().toString();
                current.attributes = reader.attributes();
            } else if (depth == 2 && reader.name() == QLatin1String("metadata")) {
                for (const QXmlStreamAttribute &attribute : reader.attributes())
                    current.metadata.append(
                        {attribute.name().toString(), attribute.value().toString()});
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (depth == 1)
                current.text += reader.text();
            break;
        case QXmlStreamReader::DTD:
            rejectDocument(QStringLiteral("document type declarations are not accepted"));
            return;
        case QXmlStreamReader::EndDocument:
            finishDocument(); // whatever follows on this line is not part of it
            return;
        case QXmlStreamReader::Invalid:
            if (reader.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                rejectDocument(reader.errorString());
            return; // a premature end waits for the next line
        default:
            break;
        }
    }
}

void ClientConnection::finishDocument()
{
    const Request request = std::move(current);
    resetDocument();
    send(dispatcher.dispatch(request, *this));
}

void ClientConnection::rejectDocument(const QString &why)
{
    const QString name = current.name.isEmpty() ? QStringLiteral("Error") : current.name;
    emulog::detail(QStringLiteral("%1 malformed request (%2) -> Error").arg(peerName, why));
    resetDocument();
    send(ResponseWriter::result(name, false, secure.get()));
}

void ClientConnection::resetDocument()
{
    reader.clear();
    current = Request();
    depth = 0;
    documentBytes = 0;
}

void ClientConnection::drop(const QString &why)
{
    if (closing)
        return;
    closing = true;
    emulog::info(QStringLiteral("%1 dropped: %2").arg(peerName, why));
    ticker.unsubscribe(this);
    socket->disconnectFromHost(); // sends what is queued, then closes
    QTimer::singleShot(closeGraceMs, socket, &QTcpSocket::abort);
}

void ClientConnection::onDisconnected()
{
    emulog::detail(peerName + QStringLiteral(" disconnected"));
    // Requests that arrived before the close still take effect.
    processInput();
    closing = true;
    ticker.unsubscribe(this);
    deleteLater();
}
