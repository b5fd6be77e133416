// The least a one-line command can cost with our libraries: start, connect to
// the engine, send one request line, read one response line, exit.
//   round-trip-floor REQUEST_LINE
#include "controlProtocol.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>

namespace {

using protocol::controlPort;

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2)
        return 1;
    QCoreApplication application(argc, argv);
    const QByteArray request = QByteArray(argv[1]) + '\n';
    QTcpSocket socket;
    QByteArray response;

    QObject::connect(&socket, &QTcpSocket::connected, [&] { socket.write(request); });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, [&] { QCoreApplication::exit(2); });
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
        response.append(socket.readAll());
        if (response.contains('\n'))
            QCoreApplication::exit(0);
    });
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), controlPort);
    return QCoreApplication::exec();
}
