#include "scriptedPeer.h"

#include "clControlInterface.h"

#include <QSignalSpy>
#include <QTest>

#include <sys/ioctl.h>

ScriptedPeer::ScriptedPeer(clControlInterface &target, const QHostAddress &address)
    : client(target), listenAddress(address)
{
}

bool ScriptedPeer::connectClient(const QString &host, const std::function<void()> &beforeConnected)
{
    if (!server.isListening() && !server.listen(listenAddress, 0))
        return false;
    if (peerSocket)
        peerSocket->deleteLater();
    QSignalSpy connected(&client, &clControlInterface::connected);
    client.connectHost(host, server.serverPort());
    if (beforeConnected)
        beforeConnected();
    if (!QTest::qWaitFor([&] { return !connected.isEmpty() && server.hasPendingConnections(); },
                         peerWaitMs))
        return false;
    peerSocket = server.nextPendingConnection();
    received.clear();
    // The interface's control socket is its only TCP socket.
    clientSocket = client.findChild<QTcpSocket *>();
    if (!clientSocket)
        return false;
    // Connected after the interface's own slot, so it counts finished reads.
    QObject::connect(clientSocket, &QTcpSocket::readyRead, clientSocket, [this] { ++clientReads; });
    return true;
}

bool ScriptedPeer::clientHasReadEverything()
{
    int pending = 0;
    if (::ioctl(int(clientSocket->socketDescriptor()), FIONREAD, &pending) != 0)
        return false;
    return pending == 0 && clientSocket->bytesAvailable() == 0;
}

bool ScriptedPeer::connectionClosed() const
{
    return !peerSocket || !clientSocket || peerSocket->state() != QAbstractSocket::ConnectedState
           || clientSocket->state() != QAbstractSocket::ConnectedState;
}

void ScriptedPeer::collect()
{
    if (peerSocket)
        received += peerSocket->readAll();
}

bool ScriptedPeer::send(const QByteArray &bytes)
{
    if (connectionClosed())
        return false;
    const int readsBefore = clientReads;
    peerSocket->write(bytes);
    while (peerSocket->bytesToWrite() > 0)
        if (!peerSocket->waitForBytesWritten(peerWaitMs))
            return false;
    bool readEverything = false;
    (void)QTest::qWaitFor(
        [&] {
            readEverything = clientSocket && clientReads > readsBefore && clientHasReadEverything();
            return readEverything || connectionClosed();
        },
        peerWaitMs);
    return readEverything;
}

bool ScriptedPeer::sendInPieces(const QByteArray &bytes, int pieceSize)
{
    for (qsizetype at = 0; at < bytes.size(); at += pieceSize)
        if (!send(bytes.mid(at, pieceSize)))
            return false;
    return true;
}

QByteArray ScriptedPeer::takeReceived(qsizetype size)
{
    (void)QTest::qWaitFor(
        [&] {
            collect();
            return received.size() >= size || connectionClosed();
        },
        peerWaitMs);
    collect();
    return std::exchange(received, QByteArray());
}

QByteArray ScriptedPeer::nextRequest()
{
    (void)QTest::qWaitFor(
        [&] {
            collect();
            return received.contains('\n') || connectionClosed();
        },
        peerWaitMs);
    collect();
    if (!received.contains('\n'))
        return QByteArray();
    const qsizetype end = received.indexOf('\n');
    const QByteArray document = received.left(end);
    received.remove(0, end + 1);
    return document;
}

bool ScriptedPeer::respond(const QByteArray &document)
{
    if (connectionClosed())
        return false;
    QSignalSpy ended(&client, &clControlInterface::endOfResponse);
    peerSocket->write(document + '\n');
    return QTest::qWaitFor([&] { return !ended.isEmpty() || connectionClosed(); }, peerWaitMs)
           && !ended.isEmpty();
}

void ScriptedPeer::disconnectClient()
{
    if (peerSocket)
        peerSocket->disconnectFromHost();
}
