// What each step of a short command's start-up costs: run with a step number,
// it does the steps up to that one and exits.
//   startup-steps N
//   0  nothing: process start and loading of the libraries
//   1  create the core application
//   2  seed the cryptographic random generator (what the security record used
//      to do at construction)
//   3  bind a UDP socket as the discovery socket is bound
//   4  connect to the engine, send GetInfo, read the answer line
// Built twice, with Botan linked as a shared and as a static library, to show
// what loading it costs.
#include "controlProtocol.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>
#include <QUdpSocket>

#include <botan/auto_rng.h>
#include <botan/version.h>

#include <cstdlib>

namespace {

using protocol::controlPort;

int roundTrip()
{
    QTcpSocket socket;
    QByteArray response;
    QObject::connect(&socket, &QTcpSocket::connected, [&] {
        socket.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><GetInfo/>\n");
    });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, [&] { QCoreApplication::exit(2); });
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
        response.append(socket.readAll());
        if (response.contains('\n'))
            QCoreApplication::exit(0);
    });
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), controlPort);
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    const int steps = argc > 1 ? std::atoi(argv[1]) : 0;
    // Keeps the library linked even in the runs that use nothing of it.
    if (steps < 0)
        return int(Botan::version_major());
    if (steps < 1)
        return 0;
    QCoreApplication application(argc, argv);
    if (steps < 2)
        return 0;
    Botan::AutoSeeded_RNG rng;
    if (steps < 3)
        return 0;
    QUdpSocket discovery;
    if (!discovery.bind(QHostAddress::Any, 0, QAbstractSocket::ReuseAddressHint))
        return 3;
    if (steps < 4)
        return 0;
    return roundTrip();
}
