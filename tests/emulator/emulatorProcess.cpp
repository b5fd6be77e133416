#include "emulatorProcess.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {
// A bound for a hang only: the wait ends once the emulator says it is ready
// (or exits); under the sanitizers on a loaded machine that takes seconds.
constexpr int startTimeoutMs = 30000;
} // namespace

EmulatorProcess::~EmulatorProcess()
{
    stop();
}

bool EmulatorProcess::start(const QStringList &arguments)
{
    stop();
    errors.clear();
    listenPort = 0;
    process.setProgram(QStringLiteral(EMULATOR_PATH));
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start();
    if (!process.waitForStarted(startTimeoutMs))
        return false;
    // "ready" follows the last listening address and the discovery set-up.
    static const QRegularExpression listening(QStringLiteral("listening on \\[[^\\]]*\\]:(\\d+)"));
    const QDeadlineTimer deadline(startTimeoutMs);
    while (!deadline.hasExpired()) {
        const QString text = log();
        const QRegularExpressionMatch match = listening.match(text);
        if (match.hasMatch() && text.contains(QLatin1String("engine-emulator: ready\n"))) {
            listenPort = quint16(match.captured(1).toUInt());
            return true;
        }
        if (process.state() != QProcess::Running)
            return false;
        process.waitForReadyRead(100);
    }
    return false;
}

void EmulatorProcess::stop()
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

QString EmulatorProcess::log()
{
    errors += process.readAllStandardError();
    return QString::fromUtf8(errors);
}
