// The discovery socket and the query: one datagram to each discovery group,
// answers collected by onDiscoReadyRead.
#include "clControlInterface.h"
#include "controlProtocol.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QUdpSocket>
#include <QXmlStreamWriter>

#include <utility>

namespace {

// A flood of answers must not hold the slot forever: after this long it
// returns to the event loop (whose timer may end the run) and the socket,
// still readable, calls it again for the rest.
constexpr qint64 readBudgetMs = 10;

// A real answer is a short document of a few hundred bytes; anything much
// larger is refused unread, so a flood of big datagrams costs no parsing.
constexpr qint64 maxAnswerBytes = 4096;

// Answers from many engines, or a flood around the real one, arrive in a
// burst; the kernel drops what does not fit its buffer (it may grant less).
constexpr int receiveBufferBytes = 4 * 1024 * 1024;

// A socket bound to both families reports IPv4 senders as IPv4-mapped IPv6
// addresses; engines on IPv4 are shown as dotted quads.
QString senderText(const QHostAddress &address)
{
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(ipv4).toString() : address.toString();
}

} // namespace

void clControlInterface::setupDiscoverySocket()
{
    discoverySocket = new QUdpSocket(this);
    // Multicast datagrams cannot travel through a proxy; without this the
    // bind asks the system's proxy configuration first, which starts a worker
    // thread and costs a short command about a tenth of its run.
    discoverySocket->setProxy(QNetworkProxy::NoProxy);
    // Lets an engine on this very host hear the query.
    discoverySocket->setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
    discoveryBindFailed =
        !discoverySocket->bind(QHostAddress::Any, 0, QAbstractSocket::ReuseAddressHint);
    discoverySocket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption,
                                     receiveBufferBytes);
}

void clControlInterface::discover(quint16 port)
{
    if (std::exchange(discoveryBindFailed, false))
        emit diagnostic(QStringLiteral("binding discovery socket failed!"));
    QByteArray query;
    QXmlStreamWriter writer(&query);
    writer.writeStartDocument();
    writer.writeTextElement(QStringLiteral("discover"), QLatin1String(protocol::discoveryWord));
    writer.writeEndDocument();

    // Either family may be missing on this host; whoever hears the query answers.
    const qint64 sentV4 =
        discoverySocket->writeDatagram(query, QHostAddress(QLatin1String(protocol::discoveryGroupV4)), port);
    const qint64 sentV6 =
        discoverySocket->writeDatagram(query, QHostAddress(QLatin1String(protocol::discoveryGroupV6)), port);
    if (sentV4 < 0 && sentV6 < 0)
        emit error(discoverySocket->errorString());
}

void clControlInterface::stopDiscovery()
{
    discoverySocket->close();
    summarizeDiscoveryNotes();
}

void clControlInterface::noteDiscovery(DiscoveryNote kind, const QString &note)
{
    if (discoveryNotes[kind]++ == 0)
        emit diagnostic(note);
}

void clControlInterface::summarizeDiscoveryNotes()
{
    static const char *const kinds[NoteKinds] = {
        "oversized discovery responses", "empty discovery responses",
        "invalid discovery responses", "discovery messages with wrong content"};
    for (int kind = 0; kind < NoteKinds; ++kind) {
        if (discoveryNotes[kind] > 1)
            emit diagnostic(QStringLiteral("%1 more %2 ignored")
                                .arg(QString::number(discoveryNotes[kind] - 1),
                                     QLatin1String(kinds[kind])));
        discoveryNotes[kind] = 0;
    }
}

void clControlInterface::onDiscoReadyRead()
{
    QElapsedTimer clock;
    clock.start();
    // A receiver may stop discovery (closing the socket) when it hears the
    // engine it wants.
    while (discoverySocket->state() == QAbstractSocket::BoundState
           && discoverySocket->hasPendingDatagrams() && clock.elapsed() < readBudgetMs) {
        // One byte beyond the limit tells an oversized datagram; the rest of
        // it is discarded by the kernel, never copied.
        const QNetworkDatagram datagram = discoverySocket->receiveDatagram(maxAnswerBytes + 1);
        if (datagram.data().size() > maxAnswerBytes) {
            noteDiscovery(OversizedAnswer,
                          QStringLiteral("invalid discovery response: larger than %1 bytes")
                              .arg(maxAnswerBytes));
            continue;
        }
        parseDiscoveryDatagram(datagram.data(), senderText(datagram.senderAddress()));
    }
}
