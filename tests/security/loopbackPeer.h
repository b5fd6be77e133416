#ifndef LOOPBACKPEER_H
#define LOOPBACKPEER_H

#include <QByteArray>
#include <QTcpServer>

class clControlInterface;
class QTcpSocket;

// The engine's end of a control connection on loopback: collects the request
// documents the client writes and sends it scripted responses.
class LoopbackPeer
{
public:
    explicit LoopbackPeer(clControlInterface &client);

    // Connects the client anew to a local server on a free port.
    bool connectClient();
    // The next request document (one line, line feed removed); empty on timeout.
    QByteArray nextRequest();
    // Sends a response document and waits until the client has decoded all of it.
    bool respond(const QByteArray &document);

private:
    clControlInterface &client;
    QTcpServer server;
    QTcpSocket *connection = nullptr;
    QByteArray received;
};

#endif
