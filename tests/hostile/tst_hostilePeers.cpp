// The real enginectl against an engine that misbehaves on purpose: every run
// must end by itself with the right lines and exit status, without a crash,
// and hold no more memory than a small multiple of what it was sent.
#include "clientRun.h"
#include "hostilePeer.h"
#include "privateNetwork.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <botan/auto_rng.h>
#include <botan/ec_group.h>
#include <botan/ecdsa.h>
#include <botan/ed25519.h>
#include <botan/pkcs8.h>
#include <botan/x509_key.h>

namespace {

// Exit statuses of enginectl.
constexpr int exitSuccess = 0;
constexpr int exitFailure = 2;

constexpr qsizetype tenMegabytes = 10 * 1000 * 1000;
constexpr int deepNesting = 10000;

const QByteArray declaration("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
const QByteArray hungUp("error: The remote host closed the connection");

// Seven levels of ten references each: 10^7 copies of the innermost text if
// the reader expanded them all.
QByteArray entityBomb()
{
    QByteArray entities = "<!ENTITY l0 \"expanded\">";
    for (int level = 1; level <= 7; ++level) {
        const QByteArray reference = "&l" + QByteArray::number(level - 1) + ';';
        entities += "<!ENTITY l" + QByteArray::number(level) + " \"" + reference.repeated(10) + "\">";
    }
    return declaration + "<!DOCTYPE GetInfo [" + entities + "]>\n<GetInfo product=\"&l7;\"/>\n";
}

QByteArray garbageAuthentication()
{
    return declaration
           + "<GetInfo><SessionAuthentication public_key=\"%%not base64%%\" "
             "signature=\"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\"/>"
             "</GetInfo>\n";
}

bool writePrivateFile(const QString &path, const std::string &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly)
           && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
           && file.write(content.data(), qint64(content.size())) == qint64(content.size());
}

// Key files as a provisioned client has them: the engine's verification key
// and the client's agreement key.
bool provisionKeys(const QString &configDirectory)
{
    const QString folder = configDirectory + QStringLiteral("/enginectl");
    if (!QDir().mkpath(folder))
        return false;
    Botan::AutoSeeded_RNG rng;
    const Botan::Ed25519_PrivateKey engineKey(rng);
    const Botan::ECDSA_PrivateKey agreementKey(rng, Botan::EC_Group("secp256r1"));
    return writePrivateFile(folder + QStringLiteral("/server.pub"), Botan::X509::PEM_encode(engineKey))
           && writePrivateFile(folder + QStringLiteral("/client.key"),
                               Botan::PKCS8::PEM_encode(agreementKey));
}

} // namespace

class tst_HostilePeers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void endsCleanly_data();
    void endsCleanly();

private:
    QTemporaryDir noKeys;
    QTemporaryDir withKeys;
};

void tst_HostilePeers::initTestCase()
{
    // Other programs on this machine may use the control port too; a network
    // of our own avoids them. Without root the resource lock has to do.
    const QString why = enterPrivateNetwork();
    if (why.startsWith(QLatin1String("unshare")))
        qInfo("sharing the machine's loopback: %s", qUtf8Printable(why));
    else
        QVERIFY2(why.isEmpty(), qPrintable(why)); // in a network without loopback
    QVERIFY(noKeys.isValid());
    QVERIFY(withKeys.isValid());
    QVERIFY(provisionKeys(withKeys.path()));
}

void tst_HostilePeers::endsCleanly_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("ending");
    QTest::addColumn<bool>("keys");
    QTest::addColumn<QByteArrayList>("expected");
    QTest::addColumn<int>("status");

    const QStringList getInfo{"localhost", "--get-info"};
    const QStringList libraryGet{"localhost", "--library-get"};

    QTest::newRow("hangs up without an answer")
        << getInfo << QByteArray() << int(HostilePeer::HangUp) << false
        << QByteArrayList{hungUp} << exitFailure;
    QTest::newRow("hangs up mid-document")
        << libraryGet
        << declaration + "<LibraryGet>\n<LibraryDirectory path=\"/music\" hash=\"h1\" rate=\"44100\" "
                         "bits=\"16\" channels=\"2\" bitrate=\"1411\" artist=\"A\" album=\"B\"/>\n"
                         "<LibraryFile name=\"cut off"
        << int(HostilePeer::HangUp) << false
        << QByteArrayList{"directory /music [h1]:", "\tA///B// (44100/16/2/1411) \"\"", hungUp}
        << exitFailure;
    QTest::newRow("invalid UTF-8")
        << getInfo
        << declaration + "<GetInfo product=\"a\xff\xfe" "b\" version=\"\xc3\" platform=\"\xe2\x82\" engine=\"e\"/>\n"
        << int(HostilePeer::StaySilent) << false
        << QByteArrayList{"a\xef\xbf\xbd\xef\xbf\xbd" "b/\xef\xbf\xbd/\xef\xbf\xbd\xef\xbf\xbd/e"}
        << exitSuccess;
    QTest::newRow("NUL byte")
        << getInfo << declaration + QByteArray("<GetInfo product=\"a\0b\"/>\n", 26)
        << int(HostilePeer::StaySilent) << false
        << QByteArrayList{"error: Unexpected ''."} << exitFailure;

    const QByteArray longValue(tenMegabytes, 'A');
    QTest::newRow("10 MB line")
        << getInfo << declaration + "<GetInfo product=\"" + longValue + "\"/>\n"
        << int(HostilePeer::StaySilent) << false << QByteArrayList{longValue + "///"} << exitSuccess;
    QTest::newRow("10 MB without a line feed, then hangs up")
        << getInfo << longValue << int(HostilePeer::HangUp) << false << QByteArrayList{hungUp}
        << exitFailure;

    QTest::newRow("10 000 nested elements")
        << libraryGet
        << declaration + "<LibraryGet>" + QByteArray("<deeper>").repeated(deepNesting)
               + "<LibraryDirectory path=\"/deep\"/>" + QByteArray("</deeper>").repeated(deepNesting)
               + "</LibraryGet>\n"
        << int(HostilePeer::StaySilent) << false
        << QByteArrayList{"directory /deep []:", "\t///// (0/0/0/0) \"\""} << exitSuccess;
    QTest::newRow("entity expansion bomb")
        << getInfo << entityBomb() << int(HostilePeer::StaySilent) << false
        << QByteArrayList{"error: Entity expands to more characters than the entity expansion limit."}
        << exitFailure;

    QTest::newRow("picture of 2147483647 bytes, then hangs up")
        << QStringList{"localhost", "--library-picture", "/cover"}
        << declaration + "<LibraryPicture size=\"2147483647\" type=\"image/png\"/>\n"
               + QByteArray(1000, '\x89')
        << int(HostilePeer::HangUp) << false << QByteArrayList{hungUp} << exitFailure;

    QTest::newRow("garbage authentication, no keys")
        << getInfo << garbageAuthentication() << int(HostilePeer::StaySilent) << false
        << QByteArrayList{"///", "error: authentication failure"} << exitFailure;
    QTest::newRow("garbage authentication, keys provisioned")
        << getInfo << garbageAuthentication() << int(HostilePeer::StaySilent) << true
        << QByteArrayList{"error: signature verification failed"} << exitFailure;
}

void tst_HostilePeers::endsCleanly()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, answer);
    QFETCH(int, ending);
    QFETCH(bool, keys);
    QFETCH(QByteArrayList, expected);
    QFETCH(int, status);

    HostilePeer peer(answer, HostilePeer::Ending(ending));
    QVERIFY2(peer.listen(), qPrintable(peer.errorString()));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), keys ? withKeys.path() : noKeys.path());

    const ClientRun run = runClient(arguments, environment);
    QVERIFY2(run.finished, "the client hangs");
    QCOMPARE(run.signal, 0);
    QVERIFY(peer.requestSeen());
    QCOMPARE(run.lines, expected);
    QCOMPARE(run.exitStatus, status);
    QVERIFY2(run.peakKib <= memoryBoundKib(answer.size()),
             qPrintable(QStringLiteral("peak %1 KiB").arg(run.peakKib)));
}

QTEST_GUILESS_MAIN(tst_HostilePeers)
#include "tst_hostilePeers.moc"
