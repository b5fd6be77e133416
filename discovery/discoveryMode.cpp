// The front end's discovery run: one query, one line per answering engine.
#include "clControlApplication.h"
#include "clControlInterface.h"
#include "print.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// Engines answer at once; the run waits this long for all of them.
constexpr int discoveryWindowMs = 1000;
constexpr quint16 discoveryPort = 4321;

} // namespace

void clControlApplication::startDiscovery()
{
    QTimer::singleShot(discoveryWindowMs, QCoreApplication::instance(), &QCoreApplication::quit);
    interface->discover(discoveryPort);
}

void clControlApplication::onHostDiscovered(QString address, QString name, QString version)
{
    print("[%s] '%s' - %s", address.toUtf8().constData(), name.toUtf8().constData(),
          version.toUtf8().constData());
}
