#include "clControlInterface.h"

#include <QUdpSocket>

void clControlInterface::setupDiscoverySocket()
{
    discoverySocket = new QUdpSocket(this);
}

void clControlInterface::discover(quint16)
{
}

void clControlInterface::onDiscoReadyRead()
{
}
