#include "enginectlRun.h"

#include <QProcessEnvironment>
#include <QTest>

EnginectlRun::EnginectlRun()
{
    resetEnvironment();
}

void EnginectlRun::resetEnvironment()
{
    // The user's environment as it is, less what would change where the
    // binary connects or how long it waits.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("ENGINECTL_HOST"));
    environment.remove(QStringLiteral("ENGINECTL_TIMEOUT"));
    process.setProcessEnvironment(environment);
}

void EnginectlRun::setEnvironmentVariable(const QString &name, const QString &value)
{
    QProcessEnvironment environment = process.processEnvironment();
    environment.insert(name, value);
    process.setProcessEnvironment(environment);
}

bool EnginectlRun::connectionMade()
{
    collect();
    return connection != nullptr;
}

EnginectlRun::~EnginectlRun()
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(runWaitMs);
    }
}

QString EnginectlRun::program()
{
    return QStringLiteral(ENGINECTL_PATH);
}

QByteArray EnginectlRun::document(const QByteArray &body)
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + body + '\n';
}

bool EnginectlRun::listen()
{
    return server.isListening() || server.listen(QHostAddress::LocalHost, 4321);
}

void EnginectlRun::start(const QStringList &arguments)
{
    // A run that did not end by itself has failed its test already; it must
    // not spill into the next one.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(runWaitMs);
    }
    if (connection)
        connection->deleteLater();
    connection = nullptr;
    received.clear();
    diagnostics.clear();
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(program(), arguments);
}

void EnginectlRun::collect()
{
    if (!connection && server.hasPendingConnections())
        connection = server.nextPendingConnection();
    if (connection)
        received += connection->readAll();
    diagnostics += process.readAllStandardError();
}

bool EnginectlRun::waitForRequest()
{
    return QTest::qWaitFor(
        [&] {
            collect();
            return received.contains('\n');
        },
        runWaitMs);
}

bool EnginectlRun::reply(const QByteArray &bytes)
{
    if (!connection)
        return false;
    connection->write(bytes);
    return connection->flush() || connection->bytesToWrite() == 0;
}

bool EnginectlRun::waitForLines(int count)
{
    return QTest::qWaitFor(
        [&] {
            collect();
            return lines().size() >= count;
        },
        runWaitMs);
}

bool EnginectlRun::waitForFinished()
{
    const bool finished = QTest::qWaitFor(
        [&] {
            collect();
            return process.state() == QProcess::NotRunning;
        },
        runWaitMs);
    // Whatever the binary wrote before it exited is already on our side.
    QTest::qWaitFor(
        [&] {
            collect();
            return !connection || connection->state() != QAbstractSocket::ConnectedState;
        },
        runWaitMs);
    collect();
    return finished;
}

bool EnginectlRun::run(const QStringList &arguments, const QByteArray &replyBytes)
{
    start(arguments);
    if (!replyBytes.isEmpty()) {
        // A run that ends before it sends anything needs no answer.
        const bool requested = QTest::qWaitFor(
            [&] {
                collect();
                return received.contains('\n') || process.state() == QProcess::NotRunning;
            },
            runWaitMs);
        if (requested && process.state() != QProcess::NotRunning)
            reply(replyBytes);
    }
    return waitForFinished();
}

QByteArray EnginectlRun::requests()
{
    collect();
    return received;
}

QStringList EnginectlRun::lines()
{
    diagnostics += process.readAllStandardError();
    QStringList split = QString::fromUtf8(diagnostics).split(QLatin1Char('\n'));
    if (!split.isEmpty() && split.last().isEmpty())
        split.removeLast();
    return split;
}

int EnginectlRun::exitCode() const
{
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
