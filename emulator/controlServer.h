#ifndef EMULATOR_CONTROLSERVER_H
#define EMULATOR_CONTROLSERVER_H

#include <QHostAddress>
#include <QList>
#include <QObject>

class QTcpServer;
class RequestDispatcher;
class ServerKeys;
class StatusTicker;

// Accepts clients on the control port of every listen address; each client
// gets a ClientConnection of its own.
class ControlServer : public QObject
{
    Q_OBJECT

public:
    ControlServer(RequestDispatcher &dispatcher, StatusTicker &ticker, ServerKeys *keys, int idleMs,
                  QObject *parent = nullptr);

    // Listens on each address; logs the ones that fail. True when at least
    // one address listens.
    bool listen(const QList<QHostAddress> &addresses, quint16 port);

private slots:
    void onNewConnection();

private:
    // Makes room for one more client; false when every place is taken by a
    // status subscriber.
    bool makeRoom();

    RequestDispatcher &dispatcher;
    StatusTicker &ticker;
    ServerKeys *keys;
    int idleMs;
    QList<QTcpServer *> servers;
};

#endif
