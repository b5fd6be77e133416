#ifndef EMULATOR_STATUSTICKER_H
#define EMULATOR_STATUSTICKER_H

#include "engineState.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

struct Engine;
class ClientConnection;

// Pushes Status documents to the subscribed connections: at once when the
// state, the track or the volume changes, at every tick while the engine
// plays or pauses, and now and then while it is stopped, so that a follower
// sees the engine come back to life. With `endAtStop` a subscription ends
// instead with the first report of a stopped engine, as some engines do.
class StatusTicker : public QObject
{
    Q_OBJECT

public:
    StatusTicker(Engine &engine, int intervalMs, bool endAtStop = false, QObject *parent = nullptr);

    // With `endAtStop`, a stopped engine subscribes nobody: its one report
    // was the answer to the request. False when connectionLimits::maxSubscribers
    // hold a subscription already.
    bool subscribe(ClientConnection *connection);
    void unsubscribe(ClientConnection *connection);
    bool isSubscribed(ClientConnection *connection) const;
    int subscriberCount() const { return int(subscribers.size()); }

    // After a request: reports a change of state, track or volume at once.
    void checkForChange();

private slots:
    void tick();

private:
    // What a change of which subscribers hear at once.
    struct Snapshot
    {
        Transport transport = Transport::Stopped;
        int track = -1;
        quint32 serial = 0;
        double volume = 0.0;
        bool operator==(const Snapshot &other) const
        {
            return transport == other.transport && track == other.track && serial == other.serial
                   && volume == other.volume;
        }
    };
    Snapshot snapshot() const;
    void push();

    Engine &engine;
    bool endAtStop;
    QTimer timer;
    QList<QPointer<ClientConnection>> subscribers;
    Snapshot lastPushed;
    QElapsedTimer sinceLastPush;
};

#endif
