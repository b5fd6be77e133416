// Discovery end to end: enginectl --discover finds the emulator. Runs inside a
// private network namespace whose loopback carries IPv4 multicast, so the
// query never reaches a real network; skips where no namespace can be made.
#include "enginectlRun.h"
#include "jsonLines.h"
#include "namespaceScript.h"

#include <QRegularExpression>
#include <QtTest>

class tst_emulatorDiscovery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void discoverFindsTheEmulator();
    void eachEmulatorAnswersFromItsAddress();
};

void tst_emulatorDiscovery::initTestCase()
{
    const QString missing = namespaceMissing();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
}

void tst_emulatorDiscovery::discoverFindsTheEmulator()
{
    // Inside the namespace: loopback up, IPv4 multicast routed over it (with
    // a source address, or datagrams leave from 0.0.0.0), the emulator in the
    // background until it answers, then one discovery run.
    const QString script = QStringLiteral(R"(
set -e
ip link set lo up
ip route add 224.0.0.0/4 dev lo src 127.0.0.1
log=$(mktemp)
"$1" --listen 127.0.0.1 --name 'Discovery Test Engine' 2>"$log" &
emulator=$!
trap 'kill $emulator 2>/dev/null; rm -f "$log"' EXIT
until grep -q 'discovery: answering on \[239' "$log"; do
    kill -0 $emulator
    sleep 0.05
done
XDG_CONFIG_HOME=$(mktemp -d) "$2" --discover 2>&1
echo "--- json"
XDG_CONFIG_HOME=$(mktemp -d) "$2" --discover --json 2>&1
echo "--- by name"
XDG_CONFIG_HOME=$(mktemp -d) "$2" @'discovery TEST engine' --get-info 2>&1 && echo "status 0"
XDG_CONFIG_HOME=$(mktemp -d) "$2" @Nobody --get-info 2>&1 || echo "status $?"
echo "--- emulator log"
cat "$log"
)");
    // A bound for a hang only: the script's steps each end on an event.
    int status = -1;
    const QString output = runInNamespace(script, &status, clientDeadlineMs);
    QCOMPARE(status, 0);
    // The sender shows as 127.0.0.1, or IPv4-mapped on a dual-stack socket.
    static const QRegularExpression found(
        QStringLiteral(R"(^\[(::ffff:)?127\.0\.0\.1\] 'Discovery Test Engine' - \d+\.\d+\.\d+$)"),
        QRegularExpression::MultilineOption);
    QVERIFY2(found.match(output).hasMatch(), qPrintable(output));
    // One answer per query, even though the client asks on two groups.
    QCOMPARE(output.count(QStringLiteral("'Discovery Test Engine'")), 1);

    // The same answer as an object, alone on standard output.
    const QByteArray json = output.section(QStringLiteral("--- json\n"), 1)
                                .section(QStringLiteral("--- by name"), 0, 0)
                                .toUtf8();
    schemaCheck::keep(json);
    QString error;
    const QList<QJsonObject> engines = parseJsonLines(json, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(engines.size(), 1);
    QCOMPARE(engines[0].value("type").toString(), "engine");
    QCOMPARE(engines[0].value("name").toString(), "Discovery Test Engine");
    QVERIFY(engines[0].value("address").toString().endsWith("127.0.0.1"));
    static const QRegularExpression version(QStringLiteral(R"(^\d+\.\d+\.\d+$)"));
    QVERIFY(version.match(engines[0].value("version").toString()).hasMatch());
    // @NAME connects to the engine of that name, whatever its letter case,
    // and names the failure when none answers.
    const QStringList byName = output.section(QStringLiteral("--- by name\n"), 1)
                                   .section(QStringLiteral("--- emulator log"), 0, 0)
                                   .split('\n', Qt::SkipEmptyParts);
    QCOMPARE(byName.size(), 4);
    QVERIFY2(byName[0].startsWith("engine-emulator/") && byName[0].endsWith("/Discovery Test Engine"),
             qPrintable(byName.join('\n')));
    QCOMPARE(byName.mid(1), QStringList({"status 0", "error: no engine named 'Nobody' answered",
                                         "status 2"}));

    const QString report = schemaCheck::validateKept();
    if (report.startsWith(QLatin1String("skip: ")))
        QSKIP(qPrintable(report));
    QVERIFY2(report.isEmpty(), qPrintable(report));
}

// Emulators on one machine, each listening on its own loopback address, are
// told apart by discovery: each answer comes from the address its emulator
// listens on, not from whatever address the system picks for the shared port.
void tst_emulatorDiscovery::eachEmulatorAnswersFromItsAddress()
{
    const QString script = QStringLiteral(R"(
set -e
ip link set lo up
ip route add 224.0.0.0/4 dev lo src 127.0.0.1
logs=$(mktemp -d)
pids=
trap 'kill $pids 2>/dev/null; rm -rf "$logs"' EXIT
for n in 2 3; do
    "$1" --listen 127.0.0.$n --name "Engine $n" 2>"$logs/$n" &
    pids="$pids $!"
done
for n in 2 3; do
    until grep -qs 'discovery: answering on \[239' "$logs/$n"; do sleep 0.05; done
done
XDG_CONFIG_HOME=$(mktemp -d) "$2" --discover 2>&1 | sort
)");
    int status = -1;
    const QString output = runInNamespace(script, &status, clientDeadlineMs);
    QVERIFY2(status == 0, qPrintable(output));
    static const QRegularExpression version(QStringLiteral(R"( - \d+\.\d+\.\d+$)"),
                                            QRegularExpression::MultilineOption);
    QCOMPARE(QString(output).remove(version),
             QStringLiteral("[127.0.0.2] 'Engine 2'\n[127.0.0.3] 'Engine 3'\n"));
}

QTEST_GUILESS_MAIN(tst_emulatorDiscovery)
#include "tst_emulatorDiscovery.moc"
