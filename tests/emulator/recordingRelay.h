#ifndef TESTS_RECORDINGRELAY_H
#define TESTS_RECORDINGRELAY_H

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// Stands between the client and an engine on loopback and keeps every byte
// that passes in either direction: what an observer on the wire would see.
// It lives in the test's thread, so the test must keep the event loop running
// while a client talks through it.
class RecordingRelay : public QObject
{
    Q_OBJECT

public:
    // Listens on a free loopback port and passes each connection on to enginePort.
    bool listen(quint16 enginePort);
    quint16 port() const { return server.serverPort(); }

    // True when no connection is open: every byte a finished client sent has
    // been recorded.
    bool idle() const { return openConnections == 0; }
    // The bytes since the last call, and forgets them.
    QByteArray takeToEngine();
    QByteArray takeToClient();

private:
    void onNewConnection();

    QTcpServer server;
    quint16 target = 0;
    int openConnections = 0;
    QByteArray toEngine;
    QByteArray toClient;
};

#endif
