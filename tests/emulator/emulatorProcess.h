#ifndef TESTS_EMULATORPROCESS_H
#define TESTS_EMULATORPROCESS_H

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// An engine-emulator started for a test and stopped when it goes away.
class EmulatorProcess
{
public:
    ~EmulatorProcess();

    // Starts the emulator with these arguments and waits until it listens.
    bool start(const QStringList &arguments);
    void stop();
    bool isRunning() const { return process.state() == QProcess::Running; }
    qint64 processId() const { return process.processId(); }

    // The port of the first listening address, from the start-up log.
    quint16 port() const { return listenPort; }
    // Everything the emulator wrote to standard error so far.
    QString log();

private:
    QProcess process;
    QByteArray errors;
    quint16 listenPort = 0;
};

#endif
