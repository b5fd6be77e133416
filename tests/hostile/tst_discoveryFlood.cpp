// The real enginectl --discover while a host floods it with malformed answers:
// the run still ends after its second, with status 0, the real answer listed
// wherever it came in the flood, a note and a count for each kind of fault,
// and memory that does not grow with the flood. An engine asked for by name
// is found amid the same flood.
#include "enginectlRun.h"
#include "privateNetwork.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

namespace {

constexpr quint16 discoveryPort = 4321;
const QHostAddress discoveryGroup(QStringLiteral("239.192.0.199"));

// The flood lasts until the run has ended, so a client that let it hold the
// event loop would hang.

const QByteArray validAnswer("<?xml version=\"1.0\"?><discover result=\"OK\" name=\"flood\" version=\"1\"/>");

QByteArrayList malformedAnswers()
{
    return {QByteArray(),
            QByteArray("\xff\xfe\x00\x01 not xml", 12),
            "<discover result=\"OK\" name=\"cut",
            "<discover result=\"OK\" name=\"x\">wrong word</discover>",
            "<discover result=\"Error\" name=\"refused\"/>",
            QByteArray("<discover result=\"OK\">mirotone\0</discover>", 42),
            "<a>" + QByteArray("<a>").repeated(2000),
            QByteArray(60000, '<')};
}

// The malformed answers a real engine's answer could be as small as.
QByteArrayList smallMalformedAnswers()
{
    QByteArrayList small;
    for (const QByteArray &answer : malformedAnswers()) {
        if (answer.size() <= 100)
            small.append(answer);
    }
    return small;
}

// A datagram with this many attributes costs a reader far more than its size.
QByteArray wideAnswer()
{
    QByteArray datagram = "<?xml version=\"1.0\"?><discover result=\"OK\"";
    for (int i = 0; i < 6000; ++i)
        datagram += " a" + QByteArray::number(i) + "=\"\"";
    return datagram + ">mirotone</discover>";
}

// How a flood goes: every intervalMs it sends perBurst datagrams from answers
// in turn; the real answer goes out in place of datagram number realAt.
struct FloodPlan
{
    int intervalMs;
    int perBurst;
    int realAt;
    QByteArrayList answers;
};

// Where the real answer goes in a burst of small malformed ones: all that
// come before it fit in the client's receive queue, so the kernel never drops
// it, and the client reads them well within its window even under the
// sanitizers. Further in, whether it is dropped (a full queue drops) or read
// in time would depend on how fast the client happens to read.
constexpr int realAtInBurst = 200;

// Every line the client may print for the flood: the engine, the first note
// of each kind, and how many more of that kind were ignored.
bool isExpectedLine(const QByteArray &line)
{
    static const QRegularExpression summary(QStringLiteral("^[0-9]+ more [a-z ]+ ignored$"));
    return line == "[127.0.0.1] 'flood' - 1" || line.startsWith("invalid discovery response: ")
           || line.startsWith("wrong content in discovery message '")
           || line == "empty discovery response!" || summary.match(QString::fromUtf8(line)).hasMatch();
}
// The engine's line, and at most a note and a summary for each of the four kinds.
constexpr int mostLines = 1 + 4 * 2;

// Answers the first query it hears, then floods the asker for as long as it lives.
class Flooder
{
public:
    explicit Flooder(const FloodPlan &plan) : plan(plan) {}
    bool listen()
    {
        if (!socket.bind(QHostAddress::AnyIPv4, discoveryPort, QUdpSocket::ShareAddress))
            return false;
        QObject::connect(&socket, &QUdpSocket::readyRead, &socket, [this] { hear(); });
        QObject::connect(&timer, &QTimer::timeout, &socket, [this] { burst(); });
        return socket.joinMulticastGroup(discoveryGroup,
                                         QNetworkInterface::interfaceFromName(QStringLiteral("lo")));
    }
    bool heardQuery() const { return !asker.isNull(); }
    bool stillFlooding() const { return timer.isActive(); }
    qint64 bytesSent() const { return sentBytes; }

private:
    void hear()
    {
        const QNetworkDatagram query = socket.receiveDatagram();
        if (heardQuery())
            return;
        asker = query.senderAddress();
        askerPort = quint16(query.senderPort());
        timer.start(plan.intervalMs);
        burst();
    }
    void burst()
    {
        for (int i = 0; i < plan.perBurst; ++i)
            send(sent == plan.realAt ? validAnswer : plan.answers.at(sent % plan.answers.size()));
    }
    void send(const QByteArray &datagram)
    {
        // A full socket buffer drops datagrams; the flood goes on regardless.
        if (socket.writeDatagram(datagram, asker, askerPort) >= 0)
            sentBytes += datagram.size();
        ++sent;
    }

    QUdpSocket socket;
    QTimer timer;
    QHostAddress asker;
    quint16 askerPort = 0;
    const FloodPlan plan;
    int sent = 0;
    qint64 sentBytes = 0;
};

} // namespace

Q_DECLARE_METATYPE(FloodPlan)

class tst_DiscoveryFlood : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void runEndsDespiteFlood_data();
    void runEndsDespiteFlood();
    void nameFoundDespiteFlood();
};

void tst_DiscoveryFlood::initTestCase()
{
    // The client asks a fixed multicast group on a fixed port; only a network
    // of our own lets us answer it without touching anyone else's.
    const QString why = enterPrivateNetwork();
    if (why.startsWith(QLatin1String("unshare")))
        QSKIP(qPrintable(why));
    QVERIFY2(why.isEmpty(), qPrintable(why));
    const QString route = routeMulticastOverLoopback();
    QVERIFY2(route.isEmpty(), qPrintable(route));
}

void tst_DiscoveryFlood::runEndsDespiteFlood_data()
{
    QTest::addColumn<FloodPlan>("plan");
    QTest::newRow("malformed answers as fast as they go")
        << FloodPlan{0, 200, 0, malformedAnswers()};
    QTest::newRow("real answer amid a burst of 10 000 malformed")
        << FloodPlan{1000, 10000, realAtInBurst, smallMalformedAnswers()};
    QTest::newRow("6 000 attributes every 50 ms") << FloodPlan{50, 1, 2, {wideAnswer()}};
}

void tst_DiscoveryFlood::runEndsDespiteFlood()
{
    QFETCH(FloodPlan, plan);
    Flooder flooder(plan);
    QVERIFY(flooder.listen());

    const ClientRun run = runClient({QStringLiteral("--discover")}, bounded());
    // The flood goes on until the run has ended, so a run held by it never
    // ends by itself: it is killed at the deadline and counts as hanging.
    // Its own window is what ends it, however long a loaded machine takes.
    QVERIFY2(run.finished, "the client hangs");
    QVERIFY(flooder.heardQuery());
    QVERIFY2(flooder.stillFlooding(), "the run outlasted the flood");
    QCOMPARE(run.signal, 0);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.rawLines.count("[127.0.0.1] 'flood' - 1"), 1);
    for (const QByteArray &line : run.rawLines)
        QVERIFY2(isExpectedLine(line), line.left(200).constData());
    QVERIFY2(run.rawLines.size() <= mostLines, qPrintable(QString::number(run.rawLines.size())));
    // One datagram at a time: what the client holds does not depend on how
    // much was sent at it.
    QVERIFY2(run.peakKib <= memoryBoundKib(0),
             qPrintable(QStringLiteral("peak %1 KiB after %2 bytes sent")
                            .arg(run.peakKib)
                            .arg(flooder.bytesSent())));
}

// @NAME listens for its name through the whole window, whatever else arrives.
void tst_DiscoveryFlood::nameFoundDespiteFlood()
{
    Flooder flooder(FloodPlan{1000, 10000, realAtInBurst, smallMalformedAnswers()});
    QVERIFY(flooder.listen());
    QTcpServer engine;
    QVERIFY(engine.listen(QHostAddress::LocalHost, discoveryPort));
    connect(&engine, &QTcpServer::newConnection, this, [&] {
        QTcpSocket *connection = engine.nextPendingConnection();
        connection->write(EnginectlRun::document(
            "<GetInfo product=\"P\" version=\"1\" platform=\"L\" engine=\"E\"/>"));
    });

    const ClientRun run = runClient({QStringLiteral("@flood"), QStringLiteral("--get-info")}, bounded());
    QVERIFY2(run.finished, "the client hangs");
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.rawLines.contains("P/1/L/E"), run.rawLines.join('\n').constData());
    QVERIFY2(run.rawLines.size() <= mostLines, qPrintable(QString::number(run.rawLines.size())));
}

QTEST_GUILESS_MAIN(tst_DiscoveryFlood)
#include "tst_discoveryFlood.moc"
