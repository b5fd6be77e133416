#ifndef CLIENTRUN_H
#define CLIENTRUN_H

#include <QByteArrayList>
#include <QProcessEnvironment>
#include <QStringList>

// How one run of the real enginectl ended.
struct ClientRun
{
    bool finished = false; // false: still running at the deadline, then killed
    int exitStatus = -1;   // -1 when a signal ended it
    int signal = 0;
    long peakKib = 0;      // its resident-memory high-water mark
    QByteArrayList lines;  // standard error, one entry per line feed
};

// A run that has not ended by then hangs; generous for a loaded machine.
constexpr int clientDeadlineMs = 60000;

// Runs enginectl with the arguments, serving the event loop of the calling
// thread meanwhile so that a peer living in it can answer.
// An empty workingDirectory keeps the caller's.
ClientRun runClient(const QStringList &arguments,
                    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                    const QString &workingDirectory = QString());

// The most a run may hold beyond what it was sent: the program itself, plus a
// fixed number of working copies of the received bytes (socket buffer, lines,
// decoded text, the reader's copy, the printed line).
long memoryBoundKib(qsizetype receivedBytes);

#endif
