#ifndef EMULATOR_DISCOVERYRESPONDER_H
#define EMULATOR_DISCOVERYRESPONDER_H

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

class QUdpSocket;

// Answers the clients' discovery query on the IPv4 and IPv6 groups. Where
// the host cannot bind or join a group it logs that and goes on without it.
// An emulator that listens on particular addresses answers from one of them,
// so that the client, which takes the sender of the answer for the engine's
// address, connects where the emulator listens (several emulators on one
// machine, each on its own address, are then told apart).
class DiscoveryResponder : public QObject
{
    Q_OBJECT

public:
    DiscoveryResponder(const QString &name, const QString &version, QObject *parent = nullptr);

    // Binds and joins both groups; true when at least one family works.
    // LISTENING are the control addresses; empty or an any-address leaves
    // the source of the answers to the system.
    bool start(quint16 port, const QList<QHostAddress> &listening = {});

    // Whether a datagram is exactly the discovery query.
    static bool isQuery(const QByteArray &datagram);
    // The reply document for a server of this name and version.
    static QByteArray reply(const QString &name, const QString &version);

private:
    QUdpSocket *open(bool ipv6, quint16 port);
    void answer(QUdpSocket *socket);
    QHostAddress sourceFor(const QHostAddress &querier) const;
    QUdpSocket *replySocket(QUdpSocket *groupSocket, const QHostAddress &querier);

    QString name;
    QString version;
    QList<QHostAddress> listening;
    // One socket bound to each listening address that has answered.
    QHash<QHostAddress, QUdpSocket *> replySockets;
};

#endif
