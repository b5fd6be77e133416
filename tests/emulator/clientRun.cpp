#include "clientRun.h"

#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

namespace {
constexpr int clientTimeoutMs = 15000; // every run here answers within a second or two
} // namespace

QString emptyConfigHome()
{
    static QTemporaryDir folder;
    return folder.path();
}

ClientRun runClient(const QStringList &arguments, const QString &configHome,
                    const QString &workingDirectory)
{
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       configHome.isEmpty() ? emptyConfigHome() : configHome);
    client.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        client.setWorkingDirectory(workingDirectory);
    // The event loop keeps running meanwhile, so that a relay living in this
    // thread can pass the bytes on.
    QEventLoop loop;
    QObject::connect(&client, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&client, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            loop.quit();
    });
    QTimer::singleShot(clientTimeoutMs, &loop, &QEventLoop::quit);
    client.start(QStringLiteral(ENGINECTL_PATH), arguments);
    if (client.state() != QProcess::NotRunning)
        loop.exec();
    ClientRun run;
    run.finished = client.state() == QProcess::NotRunning
        && client.error() != QProcess::FailedToStart;
    if (!run.finished) {
        client.kill();
        client.waitForFinished();
    }
    run.exitCode = client.exitCode();
    QString errorText = QString::fromUtf8(client.readAllStandardError());
    if (errorText.endsWith(QLatin1Char('\n')))
        errorText.chop(1);
    run.lines = errorText.isEmpty() ? QStringList() : errorText.split(QLatin1Char('\n'));
    run.output = QString::fromUtf8(client.readAllStandardOutput());
    return run;
}
