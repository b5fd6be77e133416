#include "statusTicker.h"

#include "clientConnection.h"
#include "connectionLimits.h"
#include "engine.h"
#include "statusReport.h"

namespace {
// A stopped engine changes nothing on its own; a report this often still
// shows a subscriber that the engine and the connection are alive.
constexpr qint64 stoppedReportIntervalMs = 5000;
} // namespace

StatusTicker::StatusTicker(Engine &engine, int intervalMs, bool endAtStop, QObject *parent)
    : QObject(parent), engine(engine), endAtStop(endAtStop)
{
    timer.setInterval(intervalMs);
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, &StatusTicker::tick);
    sinceLastPush.start();
}

bool StatusTicker::subscribe(ClientConnection *connection)
{
    if (endAtStop && engine.state.transport() == Transport::Stopped) {
        unsubscribe(connection);
        return true;
    }
    if (!subscribers.contains(connection) && subscribers.size() >= connectionLimits::maxSubscribers)
        return false;
    if (subscribers.isEmpty()) {
        // The new subscriber's answer told it the state as it is now.
        lastPushed = snapshot();
        sinceLastPush.restart();
    }
    if (!subscribers.contains(connection))
        subscribers.append(connection);
    if (!timer.isActive())
        timer.start();
    return true;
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

StatusTicker::Snapshot StatusTicker::snapshot() const
{
    const EngineState &state = engine.state;
    return {state.transport(), state.currentIndex(), state.trackSerial(), state.reportedVolume()};
}

void StatusTicker::checkForChange()
{
    if (endAtStop || subscribers.isEmpty())
        return;
    engine.state.update();
    if (!(snapshot() == lastPushed))
        push();
}

void StatusTicker::tick()
{
    engine.state.update();
    const bool stopped = engine.state.transport() == Transport::Stopped;
    if (endAtStop) {
        push();
        if (stopped) {
            subscribers.clear();
            timer.stop();
        }
        return;
    }
    if (stopped && snapshot() == lastPushed && sinceLastPush.elapsed() < stoppedReportIntervalMs)
        return;
    push();
}

// A subscriber's first response, the Status answer that subscribed it,
// carried the authentication already.
void StatusTicker::push()
{
    lastPushed = snapshot();
    sinceLastPush.restart();
    const QList<QPointer<ClientConnection>> receivers = subscribers;
    QByteArray clear; // the same for every subscriber without a secure session
    for (const QPointer<ClientConnection> &connection : receivers) {
        if (!connection)
            continue;
        if (SecureSession *security = connection->security()) {
            connection->send(statusDocument(engine, ResponseSecurity{security, false}));
            continue;
        }
        if (clear.isEmpty())
            clear = statusDocument(engine, ResponseSecurity());
        connection->send(clear);
    }
}
