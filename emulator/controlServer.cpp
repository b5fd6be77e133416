#include "controlServer.h"

#include "clientConnection.h"
#include "connectionLimits.h"
#include "log.h"
#include "serverSecurity.h"
#include "statusTicker.h"

#include <QTcpServer>
#include <QTcpSocket>

using connectionLimits::maxClients;

ControlServer::ControlServer(RequestDispatcher &dispatcher, StatusTicker &ticker, ServerKeys *keys,
                             int idleMs, QObject *parent)
    : QObject(parent), dispatcher(dispatcher), ticker(ticker), keys(keys), idleMs(idleMs)
{
}

bool ControlServer::listen(const QList<QHostAddress> &addresses, quint16 port)
{
    for (const QHostAddress &address : addresses) {
        auto *server = new QTcpServer(this);
        if (!server->listen(address, port)) {
            emulog::info(QStringLiteral("cannot listen on [%1]:%2: %3")
                             .arg(address.toString())
                             .arg(port)
                             .arg(server->errorString()));
            delete server;
            continue;
        }
        connect(server, &QTcpServer::newConnection, this, &ControlServer::onNewConnection);
        servers.append(server);
        emulog::info(QStringLiteral("listening on [%1]:%2")
                         .arg(address.toString())
                         .arg(server->serverPort()));
    }
    return !servers.isEmpty();
}

void ControlServer::onNewConnection()
{
    auto *server = qobject_cast<QTcpServer *>(sender());
    while (server && server->hasPendingConnections()) {
        QTcpSocket *socket = server->nextPendingConnection();
        if (!makeRoom()) {
            emulog::info(QStringLiteral("refusing a client: %1 subscribers connected already").arg(maxClients));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        std::unique_ptr<SecureSession> security;
        if (keys) {
            try {
                security = keys->newSession();
            } catch (const std::exception &e) {
                emulog::info(QStringLiteral("cannot open a secure session: %1")
                                 .arg(QString::fromUtf8(e.what())));
                socket->abort();
                socket->deleteLater();
                continue;
            }
        }
        new ClientConnection(socket, dispatcher, ticker, std::move(security), idleMs, this);
    }
}

bool ControlServer::makeRoom()
{
    int open = 0;
    ClientConnection *idlest = nullptr;
    for (ClientConnection *client : findChildren<ClientConnection *>(Qt::FindDirectChildrenOnly)) {
        if (client->isClosing())
            continue;
        ++open;
        if (!ticker.isSubscribed(client) && (!idlest || client->idleForMs() > idlest->idleForMs()))
            idlest = client;
    }
    if (open < maxClients)
        return true;
    if (!idlest)
        return false;
    idlest->evict();
    return true;
}
