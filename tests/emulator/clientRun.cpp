#include "clientRun.h"

#include <QProcess>
#include <QTemporaryDir>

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
    client.start(QStringLiteral(ENGINECTL_PATH), arguments);
    ClientRun run;
    run.finished = client.waitForFinished(clientTimeoutMs);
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
