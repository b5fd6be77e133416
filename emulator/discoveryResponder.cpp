#include "discoveryResponder.h"

#include "controlProtocol.h"
#include "log.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QHostAddress ipv4Group(QLatin1String(protocol::discoveryGroupV4));
const QHostAddress ipv6Group(QLatin1String(protocol::discoveryGroupV6));
constexpr qint64 maxQueryBytes = 512; // the query is 68 bytes; larger datagrams are not ours

} // namespace

DiscoveryResponder::DiscoveryResponder(const QString &name, const QString &version, QObject *parent)
    : QObject(parent), name(name), version(version)
{
}

bool DiscoveryResponder::start(quint16 port, const QList<QHostAddress> &listeningAddresses)
{
    listening = listeningAddresses;
    const bool v4 = open(false, port) != nullptr;
    const bool v6 = open(true, port) != nullptr;
    return v4 || v6;
}

QUdpSocket *DiscoveryResponder::open(bool ipv6, quint16 port)
{
    const QHostAddress &group = ipv6 ? ipv6Group : ipv4Group;
    auto *socket = new QUdpSocket(this);
    // Several responders (and other programs) may share the port.
    if (!socket->bind(ipv6 ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4, port,
                      QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        emulog::info(QStringLiteral("discovery: cannot bind UDP port %1 for %2: %3")
                         .arg(port)
                         .arg(group.toString(), socket->errorString()));
        delete socket;
        return nullptr;
    }
    if (!socket->joinMulticastGroup(group)) {
        emulog::info(QStringLiteral("discovery: cannot join %1 (%2); not answering there")
                         .arg(group.toString(), socket->errorString()));
        delete socket;
        return nullptr;
    }
    connect(socket, &QUdpSocket::readyRead, this, [this, socket] { answer(socket); });
    emulog::info(QStringLiteral("discovery: answering on [%1]:%2").arg(group.toString()).arg(port));
    return socket;
}

void DiscoveryResponder::answer(QUdpSocket *socket)
{
    while (socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket->receiveDatagram(maxQueryBytes);
        if (!datagram.isValid() || !isQuery(datagram.data()))
            continue;
        replySocket(socket, datagram.senderAddress())
            ->writeDatagram(reply(name, version), datagram.senderAddress(),
                            quint16(datagram.senderPort()));
        emulog::detail(QStringLiteral("discovery query from [%1]:%2")
                           .arg(datagram.senderAddress().toString())
                           .arg(datagram.senderPort()));
    }
}

// A listening address of the querier's family, on loopback when the querier
// is (the system refuses a loopback source towards another host); null (the
// system's choice) when the emulator listens on an any-address or on none
// that fits.
QHostAddress DiscoveryResponder::sourceFor(const QHostAddress &querier) const
{
    bool isV4 = false;
    const QHostAddress peer(querier.toIPv4Address(&isV4));
    const QHostAddress &to = isV4 ? peer : querier;
    for (const QHostAddress &address : listening) {
        if (address == QHostAddress(QHostAddress::Any) || address == QHostAddress(QHostAddress::AnyIPv4)
            || address == QHostAddress(QHostAddress::AnyIPv6))
            return {};
    }
    for (const QHostAddress &address : listening) {
        if (address.protocol() == to.protocol() && address.isLoopback() == to.isLoopback())
            return address;
    }
    return {};
}

// The system takes the source of a datagram from the address its socket is
// bound to (a source given with the datagram is not honoured everywhere), so
// answers from a listening address leave from a socket bound to it, on a
// port of the system's choice: the client reads only the address.
QUdpSocket *DiscoveryResponder::replySocket(QUdpSocket *groupSocket, const QHostAddress &querier)
{
    const QHostAddress source = sourceFor(querier);
    if (source.isNull())
        return groupSocket;
    QUdpSocket *&socket = replySockets[source];
    if (!socket) {
        socket = new QUdpSocket(this);
        if (!socket->bind(source, 0)) {
            emulog::info(QStringLiteral("discovery: cannot answer from %1: %2")
                             .arg(source.toString(), socket->errorString()));
            delete socket;
            replySockets.remove(source);
            return groupSocket;
        }
    }
    return socket;
}

bool DiscoveryResponder::isQuery(const QByteArray &datagram)
{
    QXmlStreamReader reader(datagram);
    int elements = 0;
    bool inside = false;
    QString text;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++elements > 1 || reader.name() != QLatin1String("discover")
                || !reader.attributes().isEmpty())
                return false;
            inside = true;
            break;
        case QXmlStreamReader::EndElement:
            inside = false;
            break;
        case QXmlStreamReader::Characters:
            if (inside)
                text += reader.text();
            else if (!reader.isWhitespace())
                return false;
            break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::Invalid:
            return false;
        default:
            break;
        }
    }
    return elements == 1 && text == QLatin1String(protocol::discoveryWord);
}

QByteArray DiscoveryResponder::reply(const QString &name, const QString &version)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.writeStartDocument();
    writer.writeEmptyElement(QStringLiteral("discover"));
    writer.writeAttribute(QStringLiteral("result"), QStringLiteral("OK"));
    writer.writeAttribute(QStringLiteral("name"), name);
    writer.writeAttribute(QStringLiteral("version"), version);
    writer.writeEndDocument();
    return bytes;
}
