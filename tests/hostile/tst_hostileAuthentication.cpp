// The real enginectl, with keys, against engines that try to pass for the
// one the keys belong to.
#include "emulatorProcess.h"
#include "enginectlRun.h"
#include "privateNetwork.h"
#include "testFiles.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray probe = EnginectlRun::document("<GetInfo/>");
const QByteArray play = EnginectlRun::document("<Play last=\"0\"/>");
const QByteArray playOk = EnginectlRun::document("<Play result=\"OK\"/>");

// The first answer line of an engine to the probe, as anyone on the wire
// could record it.
QByteArray recordProbeAnswer(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(runWaitMs))
        return {};
    socket.write(probe);
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(runWaitMs))
        answer += socket.readAll();
    return answer.left(answer.indexOf('\n') + 1);
}

bool waitForRequests(EnginectlRun &run, int count)
{
    return QTest::qWaitFor([&] { return run.requests().count('\n') >= count || !run.isRunning(); },
                           runWaitMs)
        && run.requests().count('\n') >= count;
}

} // namespace

class tst_HostileAuthentication : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void replayedAuthenticationIsRefused();

private:
    QTemporaryDir folder;
};

void tst_HostileAuthentication::initTestCase()
{
    const QString why = enterPrivateNetwork();
    if (why.startsWith(QLatin1String("unshare")))
        qInfo("sharing the machine's loopback: %s", qUtf8Printable(why));
    else
        QVERIFY2(why.isEmpty(), qPrintable(why));
    QVERIFY(folder.isValid());
}

// An engine's answer, signed with the right key, is accepted once; the same
// answer played back later is refused before anything of the command leaves.
void tst_HostileAuthentication::replayedAuthenticationIsRefused()
{
    const QString keys = folder.filePath("keys");
    const QString config = folder.filePath("config");
    QVERIFY(makeProvisionedKeys(keys, config));
    EmulatorProcess engine;
    QVERIFY2(engine.start({"--listen", "127.0.0.1", "--port", "0", "--no-discovery", "--keys", keys}),
             qPrintable(engine.log()));
    const QByteArray recorded = recordProbeAnswer(engine.port());
    QVERIFY2(recorded.contains("<SessionAuthentication "), recorded.constData());

    EnginectlRun run;
    QVERIFY(run.listen());
    run.setEnvironmentVariable(QStringLiteral("XDG_CONFIG_HOME"), config);
    run.start({"localhost", "--play"});
    QVERIFY(run.waitForRequest());
    QVERIFY(run.reply(recorded));
    QVERIFY(waitForRequests(run, 2));
    QVERIFY(run.reply(playOk));
    QVERIFY(run.waitForFinished());
    QCOMPARE(run.lines(), QStringList());
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(run.requests(), probe + play);

    QVERIFY(run.run({"localhost", "--play"}, recorded));
    QCOMPARE(run.lines(),
             QStringList{"error: localhost: the engine repeated an earlier authentication (replay?); "
                         "nothing was sent"});
    QCOMPARE(run.exitCode(), 2);
    QCOMPARE(run.requests(), probe);
}

QTEST_GUILESS_MAIN(tst_HostileAuthentication)
#include "tst_hostileAuthentication.moc"
