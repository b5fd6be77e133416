#ifndef EMULATOR_STATUSTICKER_H
#define EMULATOR_STATUSTICKER_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

struct Engine;
class ClientConnection;

// Pushes a Status document to every subscribed connection at a steady tick.
// When the engine has stopped, each subscriber gets that last report, with
// state 0, and the subscription ends.
class StatusTicker : public QObject
{
    Q_OBJECT

public:
    StatusTicker(Engine &engine, int intervalMs, QObject *parent = nullptr);

    void subscribe(ClientConnection *connection);
    void unsubscribe(ClientConnection *connection);
    bool isSubscribed(ClientConnection *connection) const;

private slots:
    void tick();

private:
    Engine &engine;
    QTimer timer;
    QList<QPointer<ClientConnection>> subscribers;
};

#endif
