// The front end's discovery runs: one query, then one line per answering
// engine, or the connection to the engine of a given name.
#include "clControlApplication.h"
#include "clControlInterface.h"
#include "controlProtocol.h"

#include <QTimer>

namespace {

// Engines answer at once; the run waits this long for all of them.
constexpr int discoveryWindowMs = 1000;

} // namespace

void clControlApplication::startDiscovery()
{
    phase = Phase::Discovering;
    discoveryWindow->start(discoveryWindowMs);
    interface->discover(protocol::controlPort);
}

void clControlApplication::onHostDiscovered(QString address, QString name, QString version)
{
    if (phase != Phase::Discovering)
        return;
    const QString &wanted = invocation.host.engineName;
    if (wanted.isEmpty()) {
        hand(EngineReport{address, name, version});
        return;
    }
    if (name.compare(wanted, Qt::CaseInsensitive) != 0)
        return;
    discoveryWindow->stop();
    interface->stopDiscovery();
    connectToEngine(address, invocation.host.port);
}

void clControlApplication::onDiscoveryWindowEnd()
{
    interface->stopDiscovery();
    if (invocation.host.engineName.isEmpty())
        finish(ExitSuccess);
    else
        fail(QStringLiteral("no engine named '%1' answered").arg(invocation.host.engineName));
}
