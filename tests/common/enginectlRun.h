#ifndef ENGINECTLRUN_H
#define ENGINECTLRUN_H

#include <QByteArray>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

// Long enough for a loaded machine, short enough to fail a hung run quickly.
constexpr int runWaitMs = 5000;

// One run of the enginectl binary against a scripted engine that listens on
// the loopback address at the control port 4321. The peer takes the request
// bytes and answers with scripted bytes; the run's printed lines, standard
// output and exit status are kept for comparison.
class EnginectlRun
{
public:
    EnginectlRun();
    ~EnginectlRun();

    static QString program();
    static QByteArray document(const QByteArray &body);

    // False when the port is taken.
    bool listen();
    void stopListening() { server.close(); }
    void setWorkingDirectory(const QString &directory) { workingDirectory = directory; }
    // For the runs that follow, until resetEnvironment.
    void setEnvironmentVariable(const QString &name, const QString &value);
    void resetEnvironment();

    // Starts the binary with these arguments (the program name is added).
    void start(const QStringList &arguments);
    // Waits until the binary has written a complete first request document.
    bool waitForRequest();
    bool reply(const QByteArray &bytes);
    bool waitForLines(int count);
    bool waitForFinished();
    bool isRunning() const { return process.state() != QProcess::NotRunning; }

    // start, then (if reply is not empty) answer the first request with it,
    // and wait for the run to end; false if it did not end by itself.
    bool run(const QStringList &arguments, const QByteArray &replyBytes = QByteArray());

    // Everything the binary sent on the control connection.
    QByteArray requests();
    // Whether the binary connected at all during the last run.
    bool connectionMade();
    // The diagnostic stream split into lines (a two-line message gives two).
    QStringList lines();
    QByteArray standardOutput() { return process.readAllStandardOutput(); }
    int exitCode() const;

private:
    void collect();

    QTcpServer server;
    QPointer<QTcpSocket> connection;
    QProcess process;
    QString workingDirectory;
    QByteArray received;
    QByteArray diagnostics;
};

#endif
