#ifndef EMULATOR_CLIENTCONNECTION_H
#define EMULATOR_CLIENTCONNECTION_H

#include "engine.h"
#include "request.h"

#include <QObject>
#include <QXmlStreamReader>

#include <memory>

class QTcpSocket;
class RequestDispatcher;
class SecureSession;
class StatusTicker;

// One client on the control port. Cuts the byte stream into lines, feeds
// them to an incremental XML reader, and hands every complete request
// document to the dispatcher; writes each response as it is made.
class ClientConnection : public QObject, public Session
{
    Q_OBJECT

public:
    ClientConnection(QTcpSocket *socket, RequestDispatcher &dispatcher, StatusTicker &ticker,
                     std::unique_ptr<SecureSession> security, QObject *parent);
    ~ClientConnection() override;

    SecureSession *security() override { return secure.get(); }
    void setStatusSubscribed(bool subscribed) override;
    QString peer() const override { return peerName; }

    // Queues bytes for the client; a client that has stopped reading for
    // too long is dropped.
    void send(const QByteArray &bytes);

private slots:
    void processInput();
    void onDisconnected();

private:
    void feedLine(const QByteArray &line);
    void finishDocument();
    void rejectDocument(const QString &why);
    void resetDocument();
    void drop(const QString &why);

    QTcpSocket *socket;
    RequestDispatcher &dispatcher;
    StatusTicker &ticker;
    std::unique_ptr<SecureSession> secure;
    QString peerName;

    QXmlStreamReader reader;
    Request current;
    int depth = 0;
    qsizetype documentBytes = 0;
    bool closing = false;
};

#endif
