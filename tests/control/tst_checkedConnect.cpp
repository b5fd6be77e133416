// A connection that cannot be made ends the program, in the build the tests
// run; one that can is made as QObject::connect makes it. Each case runs in a
// child process, which a failed connection aborts.
#include "checkedConnect.h"

#include <QTest>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Connects the sender's objectNameChanged to the receiver's start, or tries to.
using Connector = void (*)(QObject *sender, QTimer &receiver);

} // namespace

Q_DECLARE_METATYPE(Connector)

class tst_checkedConnect : public QObject
{
    Q_OBJECT

private slots:
    void connections_data();
    void connections();
};

void tst_checkedConnect::connections_data()
{
    QTest::addColumn<Connector>("connector");
    QTest::addColumn<bool>("valid");

    QTest::newRow("signature strings") << Connector([](QObject *sender, QTimer &receiver) {
        checkedConnect(sender, SIGNAL(objectNameChanged(QString)), &receiver, SLOT(start()));
    }) << true;
    QTest::newRow("member pointers") << Connector([](QObject *sender, QTimer &receiver) {
        checkedConnect(sender, &QObject::objectNameChanged, &receiver, qOverload<>(&QTimer::start));
    }) << true;
    QTest::newRow("functor with context") << Connector([](QObject *sender, QTimer &receiver) {
        checkedConnect(sender, &QObject::objectNameChanged, &receiver, [&receiver] { receiver.start(); });
    }) << true;
    QTest::newRow("misspelled signal") << Connector([](QObject *sender, QTimer &receiver) {
        checkedConnect(sender, SIGNAL(objectNameChange(QString)), &receiver, SLOT(start()));
    }) << false;
    QTest::newRow("misspelled slot") << Connector([](QObject *sender, QTimer &receiver) {
        checkedConnect(sender, SIGNAL(objectNameChanged(QString)), &receiver, SLOT(begin()));
    }) << false;
    QTest::newRow("no sender") << Connector([](QObject *, QTimer &receiver) {
        checkedConnect(static_cast<QObject *>(nullptr), &QObject::objectNameChanged, &receiver,
                       qOverload<>(&QTimer::start));
    }) << false;
}

void tst_checkedConnect::connections()
{
    QFETCH(Connector, connector);
    QFETCH(bool, valid);

    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Qt's warning, the fatal message and the abort are expected: they go
        // to Qt's default handlers, not the test's, and leave no core file.
        qInstallMessageHandler(nullptr);
        std::signal(SIGABRT, SIG_DFL);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        QObject sender;
        QTimer receiver;
        connector(&sender, receiver);
        sender.setObjectName(QStringLiteral("renamed"));
        ::_exit(receiver.isActive() ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    if (valid) {
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the signal did not arrive");
    } else {
        QVERIFY2(WIFSIGNALED(status), "the failed connection did not end the program");
        QCOMPARE(WTERMSIG(status), SIGABRT);
    }
}

QTEST_GUILESS_MAIN(tst_checkedConnect)
#include "tst_checkedConnect.moc"
