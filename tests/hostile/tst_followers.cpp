// The real enginectl following an engine for a long time, as a status bar or
// a script does: across stop and play, across an engine that cannot be
// reached for a while, and into pipelines whose reader stops early. Runs in
// a network namespace of its own, so the fixed port is ours.
#include "enginectlRun.h"
#include "fullBacklog.h"
#include "privateNetwork.h"

#include <QPointer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>

namespace {

constexpr quint16 controlPort = 4321;
const QByteArray subscribe("<Status subscribe=\"1\"/>");

QByteArray statusDocument(int state)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Status state=\"" + QByteArray::number(state)
           + "\" track=\"1\" tracks_total=\"3\" position=\"1.0\" length=\"200.0\"/>\n";
}

// An engine on the control port that answers every status subscription with
// a report of its current state and, if told to, pushes one every half
// second as well; it counts the subscriptions it is sent and its pushes.
class StatusEngine : public QObject
{
public:
    explicit StatusEngine(bool pushes) : pushes(pushes)
    {
        connect(&server, &QTcpServer::newConnection, this, [this] { accept(); });
        connect(&pushTimer, &QTimer::timeout, this, [this] {
            ++pushed;
            send(statusDocument(state));
        });
    }
    bool listen() { return server.listen(QHostAddress::LocalHost, controlPort); }
    QString errorString() const { return server.errorString(); }
    void close() { server.close(); }
    void hangUp()
    {
        if (connection)
            connection->abort();
    }
    void send(const QByteArray &bytes)
    {
        if (connection)
            connection->write(bytes);
    }

    int state = 0;
    int subscriptions = 0;
    int pushed = 0;
    int connections = 0;
    bool answers = true;  // false: accepts and reads, never answers

private:
    void accept()
    {
        connection = server.nextPendingConnection();
        ++connections;
        connect(connection, &QTcpSocket::readyRead, this, [this] {
            received += connection->readAll();
            for (qsizetype end; (end = received.indexOf('\n')) >= 0; received.remove(0, end + 1)) {
                if (!received.left(end).contains(subscribe) || !answers)
                    continue;
                ++subscriptions;
                send(statusDocument(state));
                if (pushes)
                    pushTimer.start(500);
            }
        });
    }

    const bool pushes;
    QTcpServer server;
    QPointer<QTcpSocket> connection;
    QByteArray received;
    QTimer pushTimer;
};

// A follower started as a user starts one, its output read as it comes.
class Follower
{
public:
    explicit Follower(const QStringList &arguments)
    {
        process.setProcessEnvironment(enginectlEnvironment());
        process.start(EnginectlRun::program(), arguments);
    }
    ~Follower()
    {
        process.kill();
        process.waitForFinished();
    }
    QByteArray output()
    {
        printed += process.readAllStandardOutput();
        return printed;
    }
    QByteArray errors()
    {
        diagnostics += process.readAllStandardError();
        return diagnostics;
    }
    // Ends it as a user does; true when it then ended with status 0.
    bool terminate()
    {
        ::kill(pid_t(process.processId()), SIGTERM);
        return process.waitForFinished(runWaitMs) && process.exitStatus() == QProcess::NormalExit
               && process.exitCode() == 0;
    }
    QProcess process;

private:
    QByteArray printed;
    QByteArray diagnostics;
};

} // namespace

class tst_followers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void acrossStopAndPlay_data();
    void acrossStopAndPlay();
    void plainResultsAndLoss();
    void recoversAfterConnectTimeout();
    void silentListener();
    void pipelinesEnd_data();
    void pipelinesEnd();
    void fullDisk();
};

void tst_followers::initTestCase()
{
    const QString failure = enterPrivateNetwork();
    if (!failure.isEmpty())
        QSKIP(qPrintable(failure));
}

void tst_followers::acrossStopAndPlay_data()
{
    QTest::addColumn<bool>("pushes");
    QTest::newRow("engine that ends the subscription at stop") << false;
    QTest::newRow("engine that keeps reporting while stopped") << true;
}

// Started while the engine is stopped, a status bar shows playback once it
// plays, whether or not the engine reports on its own while stopped; an
// engine that does is sent nothing more.
void tst_followers::acrossStopAndPlay()
{
    QFETCH(bool, pushes);
    StatusEngine engine(pushes);
    QVERIFY(engine.listen());
    Follower follower({"127.0.0.1", "--follow", "--format", "{state:name}"});
    QTRY_COMPARE_WITH_TIMEOUT(follower.output(), QByteArray("stopped\n"), runWaitMs);

    if (pushes) {
        // Reports half a second apart for more than twice the follower's
        // patience with a silent engine (two seconds), counted, not slept.
        constexpr int pushesPastPatience = 9;
        QTRY_VERIFY_WITH_TIMEOUT(engine.pushed >= pushesPastPatience, 3 * runWaitMs);
        QCOMPARE(engine.subscriptions, 1);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(engine.subscriptions >= 3, 3 * runWaitMs);
    }
    engine.state = 2;
    QTRY_COMPARE_WITH_TIMEOUT(follower.output(), QByteArray("stopped\nplaying\n"), 3 * runWaitMs);
    QVERIFY(follower.terminate());
    QCOMPARE(follower.errors(), QByteArray());
    QCOMPARE(engine.connections, 1);
}

// A plain result does not end a follow (the OK is not news, the refusal is
// shown); a line repeated is printed once; a lost engine empties the bar.
void tst_followers::plainResultsAndLoss()
{
    StatusEngine engine(false);
    engine.state = 2;
    QVERIFY(engine.listen());
    Follower follower({"127.0.0.1", "--follow", "--format", "{state:name}{result}"});
    QTRY_COMPARE_WITH_TIMEOUT(follower.output(), QByteArray("playing\n"), runWaitMs);
    engine.send(EnginectlRun::document("<Play result=\"OK\"/>") + statusDocument(2)
                + EnginectlRun::document("<Pause result=\"Error\">busy</Pause>"));
    QTRY_COMPARE_WITH_TIMEOUT(follower.output(), QByteArray("playing\nError\n"), runWaitMs);
    engine.send(statusDocument(2));
    QTRY_COMPARE_WITH_TIMEOUT(follower.output(), QByteArray("playing\nError\nplaying\n"), runWaitMs);
    QCOMPARE(follower.process.state(), QProcess::Running);

    engine.close();
    engine.hangUp();
    QTRY_COMPARE_WITH_TIMEOUT(follower.output(), QByteArray("playing\nError\nplaying\n\n"),
                              runWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(follower.errors().startsWith(
                                 "error: 127.0.0.1: The remote host closed the connection\n"),
                             runWaitMs);
    QVERIFY(follower.terminate());
    QCOMPARE(follower.output(), QByteArray("playing\nError\nplaying\n\n"));
}

// An engine that cannot be reached for a while (its accept queue full, so
// connecting times out) is found by the next attempt once it is back.
void tst_followers::recoversAfterConnectTimeout()
{
    auto blocked = std::make_unique<FullBacklog>();
    QVERIFY(blocked->open(controlPort));

    Follower follower({"127.0.0.1", "--follow", "--timeout", "0.5"});
    const QByteArray timedOut("error: 127.0.0.1: no connection within 0.5 s\n");
    QTRY_VERIFY_WITH_TIMEOUT(follower.errors().count(timedOut) >= 2, 3 * runWaitMs);

    blocked.reset();
    StatusEngine engine(false);
    engine.state = 2;
    QVERIFY2(engine.listen(), qPrintable(engine.errorString()));
    // The pause between attempts has grown to 4 s at most by now.
    QTRY_VERIFY_WITH_TIMEOUT(follower.errors().contains("status: 2 1/3 "), 3 * runWaitMs);
    QVERIFY(follower.terminate());
    // Between the two the port may refuse for a moment; nothing else is said.
    for (const QByteArray &line : follower.errors().split('\n'))
        QVERIFY2(line.isEmpty() || line + '\n' == timedOut
                     || line == "error: 127.0.0.1: Connection refused" || line.startsWith("status: 2 1/3 "),
                 line.constData());
}

// Until its first report a subscription is an answer awaited like any
// other; a follower then tries again.
void tst_followers::silentListener()
{
    StatusEngine engine(false);
    engine.answers = false;
    QVERIFY(engine.listen());
    const ClientRun run = runClient({"127.0.0.1", "--status", "--timeout", "0.5"}, bounded());
    QVERIFY(run.finished);
    QCOMPARE(run.rawLines, QByteArrayList{"error: 127.0.0.1: no answer within 0.5 s"});
    QCOMPARE(run.exitCode, 2);

    Follower follower({"127.0.0.1", "--follow", "--timeout", "0.5"});
    QTRY_VERIFY_WITH_TIMEOUT(engine.connections >= 3, 3 * runWaitMs);
    QVERIFY(follower.errors().startsWith("error: 127.0.0.1: no answer within 0.5 s\n"));
    QVERIFY(follower.terminate());
}

void tst_followers::pipelinesEnd_data()
{
    QTest::addColumn<QString>("pipeline");
    QTest::newRow("--follow --json | head -1") << "\"$0\" 127.0.0.1 --follow --json | head -1";
    QTest::newRow("--status --json | head -1") << "\"$0\" 127.0.0.1 --status --json | head -1";
    QTest::newRow("--follow 2>&1 | head -1") << "\"$0\" 127.0.0.1 --follow 2>&1 | head -1";
}

// The reader of the output has what it wanted and goes: the run ends too,
// quietly and with status 0, although the engine goes on reporting nothing.
void tst_followers::pipelinesEnd()
{
    QFETCH(QString, pipeline);
    StatusEngine engine(false);
    engine.state = 2;
    QVERIFY(engine.listen());
    QProcess shell;
    shell.setProcessEnvironment(enginectlEnvironment());
    shell.start("bash", {"-c", pipeline + "; echo \"status ${PIPESTATUS[0]}\" >&2",
                         EnginectlRun::program()});
    // The engine answers from this thread's event loop meanwhile.
    QTRY_COMPARE_WITH_TIMEOUT(shell.state(), QProcess::NotRunning, clientDeadlineMs);
    QCOMPARE(shell.readAllStandardError(), QByteArray("status 0\n"));
    const QByteArray line = shell.readAllStandardOutput();
    QVERIFY2(line.count('\n') == 1 && line.contains("status"), line.constData());
}

// Any other failure to write is named, with status 2.
void tst_followers::fullDisk()
{
    QTcpServer engine;
    QVERIFY(engine.listen(QHostAddress::LocalHost, controlPort));
    connect(&engine, &QTcpServer::newConnection, this, [&] {
        QTcpSocket *connection = engine.nextPendingConnection();
        connection->write(EnginectlRun::document(
            "<GetInfo product=\"P\" version=\"1\" platform=\"L\" engine=\"E\"/>"));
    });
    QProcess client;
    client.setProcessEnvironment(enginectlEnvironment());
    client.setStandardOutputFile(QStringLiteral("/dev/full"));
    client.start(EnginectlRun::program(), {"127.0.0.1", "--get-info", "--json"});
    QTRY_COMPARE_WITH_TIMEOUT(client.state(), QProcess::NotRunning, runWaitMs);
    QCOMPARE(client.readAllStandardError(),
             QByteArray("error: standard output: No space left on device\n"));
    QCOMPARE(client.exitCode(), 2);
}

QTEST_GUILESS_MAIN(tst_followers)
#include "tst_followers.moc"
