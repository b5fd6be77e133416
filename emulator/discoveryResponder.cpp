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

bool DiscoveryResponder::start(quint16 port)
{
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
        socket->writeDatagram(reply(name, version), datagram.senderAddress(),
                              quint16(datagram.senderPort()));
        emulog::detail(QStringLiteral("discovery query from [%1]:%2")
                           .arg(datagram.senderAddress().toString())
                           .arg(datagram.senderPort()));
    }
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
