#include "clientRun.h"
#include "sanitizerBuild.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Far above what the client maps (about 300 MiB, mostly libraries and
// reserved stacks) and far below a reservation sized by a hostile number.
// The address sanitizer reserves terabytes of shadow, so no limit then.
constexpr long addressSpaceMb = underAddressSanitizer ? 0 : 1024;

constexpr long baseKib = 64 * 1024;
constexpr long copiesOfInput = 20;
// The sanitizer's redzones multiply every allocation, and its quarantine keeps
// up to 256 MiB of freed memory before reusing any.
constexpr long sanitizerFactor = underAddressSanitizer ? 4 : 1;
constexpr long quarantineKib = underAddressSanitizer ? 256 * 1024 : 0;

} // namespace

ClientRun runClient(const QStringList &arguments, const QProcessEnvironment &environment,
                    const QString &workingDirectory)
{
    ClientRun run;
    QTemporaryDir scratch;
    const QString resultPath = scratch.filePath(QStringLiteral("result"));

    QProcess client;
    client.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        client.setWorkingDirectory(workingDirectory);
    client.setProgram(QStringLiteral(BOUNDED_RUN_PATH));
    client.setArguments(QStringList{resultPath, QString::number(addressSpaceMb),
                                    QStringLiteral(ENGINECTL_PATH)}
                        + arguments);
    client.start();
    if (!client.waitForStarted())
        return run;
    run.finished = QTest::qWaitFor([&] { return client.state() == QProcess::NotRunning; },
                                   clientDeadlineMs);
    if (!run.finished) {
        client.kill();
        client.waitForFinished();
        return run;
    }

    run.lines = client.readAllStandardError().split('\n');
    if (!run.lines.isEmpty() && run.lines.last().isEmpty())
        run.lines.removeLast();
    QFile result(resultPath);
    if (result.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> fields = result.readAll().simplified().split(' ');
        if (fields.size() == 3) {
            run.peakKib = fields[0].toLong();
            run.exitStatus = fields[1].toInt();
            run.signal = fields[2].toInt();
        }
    }
    return run;
}

long memoryBoundKib(qsizetype receivedBytes)
{
    return sanitizerFactor * (baseKib + copiesOfInput * long(receivedBytes / 1024)) + quarantineKib;
}
