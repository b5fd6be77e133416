#include "loopbackPeer.h"

#include "clControlInterface.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

// Long enough for a loaded machine, short enough to fail a hung test quickly.
constexpr int waitMs = 5000;

LoopbackPeer::LoopbackPeer(clControlInterface &target) : client(target) {}

bool LoopbackPeer::connectClient()
{
    if (!server.isListening() && !server.listen(QHostAddress::LocalHost, 0))
        return false;
    QSignalSpy connected(&client, &clControlInterface::connected);
    client.connectHost(QStringLiteral("127.0.0.1"), server.serverPort());
    if (!QTest::qWaitFor([&] { return !connected.isEmpty() && server.hasPendingConnections(); },
                         waitMs))
        return false;
    connection = server.nextPendingConnection();
    received.clear();
    return true;
}

QByteArray LoopbackPeer::nextRequest()
{
    const bool complete = QTest::qWaitFor(
        [&] {
            received += connection->readAll();
            return received.contains('\n');
        },
        waitMs);
    if (!complete)
        return QByteArray();
    const qsizetype end = received.indexOf('\n');
    const QByteArray document = received.left(end);
    received.remove(0, end + 1);
    return document;
}

bool LoopbackPeer::respond(const QByteArray &document)
{
    QSignalSpy ended(&client, &clControlInterface::endOfResponse);
    connection->write(document + '\n');
    return ended.wait(waitMs);
}
