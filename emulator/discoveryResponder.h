#ifndef EMULATOR_DISCOVERYRESPONDER_H
#define EMULATOR_DISCOVERYRESPONDER_H

#include <QObject>
#include <QString>

class QUdpSocket;

// Answers the clients' discovery query on the IPv4 and IPv6 groups. Where
// the host cannot bind or join a group it logs that and goes on without it.
class DiscoveryResponder : public QObject
{
    Q_OBJECT

public:
    DiscoveryResponder(const QString &name, const QString &version, QObject *parent = nullptr);

    // Binds and joins both groups; true when at least one family works.
    bool start(quint16 port);

    // Whether a datagram is exactly the discovery query.
    static bool isQuery(const QByteArray &datagram);
    // The reply document for a server of this name and version.
    static QByteArray reply(const QString &name, const QString &version);

private:
    QUdpSocket *open(bool ipv6, quint16 port);
    void answer(QUdpSocket *socket);

    QString name;
    QString version;
};

#endif
