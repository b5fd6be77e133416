// An engine that knows one answer: on every connection to the control port of
// the loopback address it waits for the request line, sends the bytes of FILE
// and hangs up. For measuring the client on a response shaped otherwise than
// the emulator shapes it. Runs until it is killed.
//   replay-peer FILE
#include "controlProtocol.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>

namespace {

using protocol::controlPort;

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2)
        return 1;
    QCoreApplication application(argc, argv);
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    const QByteArray answer = file.readAll();

    QTcpServer server;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket *connection = server.nextPendingConnection();
        QObject::connect(connection, &QTcpSocket::disconnected, connection, &QObject::deleteLater);
        QObject::connect(connection, &QTcpSocket::readyRead, connection, [connection, &answer] {
            if (!connection->property("answered").toBool() && connection->readAll().contains('\n')) {
                connection->setProperty("answered", true);
                connection->write(answer);
                connection->disconnectFromHost();
            }
        });
    });
    if (!server.listen(QHostAddress::LocalHost, controlPort)) {
        std::fprintf(stderr, "%s\n", qPrintable(server.errorString()));
        return 1;
    }
    return QCoreApplication::exec();
}
