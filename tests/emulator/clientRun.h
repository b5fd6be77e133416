#ifndef TESTS_CLIENTRUN_H
#define TESTS_CLIENTRUN_H

#include <QString>
#include <QStringList>

// The result of one enginectl run.
struct ClientRun
{
    int exitCode = -1;
    bool finished = false;
    QStringList lines;  // standard error, where the client prints everything
    QString output;     // standard output
};

// Runs enginectl with the arguments, its key folder taken from configHome
// (an empty folder when none is given, so a developer's own keys never count).
ClientRun runClient(const QStringList &arguments, const QString &configHome = QString(),
                    const QString &workingDirectory = QString());

// An empty configuration folder shared by the runs of one test program.
QString emptyConfigHome();

#endif
