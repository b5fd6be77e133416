#include "recordingRelay.h"

#include <QHostAddress>

#include <utility>

bool RecordingRelay::listen(quint16 enginePort)
{
    target = enginePort;
    connect(&server, &QTcpServer::newConnection, this, &RecordingRelay::onNewConnection);
    return server.listen(QHostAddress::LocalHost);
}

QByteArray RecordingRelay::takeToEngine()
{
    return std::exchange(toEngine, QByteArray());
}

QByteArray RecordingRelay::takeToClient()
{
    return std::exchange(toClient, QByteArray());
}

void RecordingRelay::onNewConnection()
{
    while (QTcpSocket *client = server.nextPendingConnection()) {
        ++openConnections;
        auto *engine = new QTcpSocket(client);
        // Bytes the client sends before the engine's end is up wait here.
        auto *pending = new QByteArray;
        connect(client, &QObject::destroyed, [pending] { delete pending; });

        connect(engine, &QTcpSocket::connected, client, [engine, pending] {
            engine->write(*pending);
            pending->clear();
        });
        connect(client, &QTcpSocket::readyRead, engine, [this, client, engine, pending] {
            const QByteArray bytes = client->readAll();
            toEngine += bytes;
            if (engine->state() == QAbstractSocket::ConnectedState)
                engine->write(bytes);
            else
                pending->append(bytes);
        });
        connect(engine, &QTcpSocket::readyRead, client, [this, client, engine] {
            const QByteArray bytes = engine->readAll();
            toClient += bytes;
            client->write(bytes);
        });
        // Either end closing closes the other, after what was still on its way.
        connect(client, &QTcpSocket::disconnected, engine, [engine] { engine->disconnectFromHost(); });
        connect(engine, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
        connect(client, &QTcpSocket::disconnected, this, [this, client] {
            --openConnections;
            client->deleteLater();
        });
        engine->connectToHost(QHostAddress::LocalHost, target);
    }
}
