#include "namespaceScript.h"

#include <QProcess>

QString namespaceMissing()
{
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {"-n", "true"});
    if (!probe.waitForFinished() || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return QStringLiteral("cannot create a network namespace here (needs root and unshare)");
    probe.start(QStringLiteral("ip"), {"-V"});
    if (!probe.waitForFinished() || probe.exitCode() != 0)
        return QStringLiteral("the ip tool (iproute2) is missing");
    return {};
}

QString runInNamespace(const QString &script, int *exitCode, int deadlineMs)
{
    QProcess run;
    run.start(QStringLiteral("unshare"),
              {"-n", "--", "bash", "-c", script, "namespace", QStringLiteral(EMULATOR_PATH),
               QStringLiteral(ENGINECTL_PATH)});
    if (!run.waitForFinished(deadlineMs)) {
        run.kill();
        run.waitForFinished();
    }
    *exitCode = run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
    return QString::fromUtf8(run.readAllStandardOutput() + run.readAllStandardError());
}
