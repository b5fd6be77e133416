#include "statusTicker.h"

#include "clientConnection.h"
#include "engine.h"
#include "statusReport.h"

StatusTicker::StatusTicker(Engine &engine, int intervalMs, QObject *parent)
    : QObject(parent), engine(engine)
{
    timer.setInterval(intervalMs);
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, &StatusTicker::tick);
}

void StatusTicker::subscribe(ClientConnection *connection)
{
    if (!subscribers.contains(connection))
        subscribers.append(connection);
    if (!timer.isActive())
        timer.start();
}

void StatusTicker::unsubscribe(ClientConnection *connection)
{
    subscribers.removeAll(connection);
    if (subscribers.isEmpty())
        timer.stop();
}

bool StatusTicker::isSubscribed(ClientConnection *connection) const
{
    return subscribers.contains(connection);
}

void StatusTicker::tick()
{
    engine.state.update();
    const bool stopped = engine.state.transport() == Transport::Stopped;
    const QList<QPointer<ClientConnection>> receivers = subscribers;
    if (stopped) {
        subscribers.clear();
        timer.stop();
    }
    // A subscriber's first response, the Status answer that subscribed it,
    // carried the authentication already.
    for (const QPointer<ClientConnection> &connection : receivers) {
        if (connection)
            connection->send(statusDocument(engine, ResponseSecurity{connection->security(), false}));
    }
}
