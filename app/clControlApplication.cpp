#include "clControlApplication.h"
#include "checkedConnect.h"
#include "clControlInterface.h"
#include "outputTemplate.h"
#include "reportPrinter.h"
#include "runLifecycle.h"

clControlApplication::clControlApplication(const GlobalOptions &options, QObject *parent)
    : QObject(parent),
      interface(new clControlInterface(this)),
      run(new RunLifecycle(*interface, options, this)),
      options(options),
      assembler([this](const Report &report) { reported(report); })
{
    // The signatures are in Qt's normalized form (no blanks), so that connect
    // finds each at once; normalizing them was a large part of a short
    // command's work (bench/README.md). A blank added inside one brings that
    // cost back.
    connect(interface, SIGNAL(hostDiscovered(QString,QString,QString)), this,
            SLOT(onHostDiscovered(QString,QString,QString)));
    connect(interface, SIGNAL(connected()), this, SLOT(onConnected()));
    connect(interface, SIGNAL(error(QString)), this, SLOT(onError(QString)));
    connect(interface, SIGNAL(response(QString,QString)), this,
            SLOT(onResponse(QString,QString)));
    connect(interface, SIGNAL(endOfResponse()), this, SLOT(onEndOfResponse()));
    connect(interface, SIGNAL(libraryPicture(QString,QByteArray)), this,
            SLOT(onLibraryPicture(QString,QByteArray)));
    connectReports();
    connect(interface, SIGNAL(endOfData()), this, SLOT(onEndOfData()));
    OutputTemplate format;
    QString formatError; // main has checked the template already
    if (!options.format.isEmpty())
        format.parse(options.format, &formatError);
    printer = ReportPrinter::make(options.json || !options.format.isEmpty(), format);
    connect(run, &RunLifecycle::commandDue, this, &clControlApplication::sendRequests);
    connect(run, &RunLifecycle::errorOccurred, this, &clControlApplication::reportError);
    connect(run, &RunLifecycle::warningOccurred, this, &clControlApplication::warn);
    // The library's notes: lines in text mode, warning objects otherwise.
    checkedConnect(interface, &clControlInterface::diagnostic, this, &clControlApplication::warn);
    connect(run, &RunLifecycle::connectionLost, this, &clControlApplication::onConnectionLost);
}

clControlApplication::~clControlApplication() = default;

void clControlApplication::start(const Invocation &invocation)
{
    this->invocation = invocation;
    // Standard output carries the picture; the reports go beside it.
    if (invocation.pictureOutput == QLatin1String("-"))
        printer->writeToStandardError();
    // A path that names no file is skipped; the others are still queued.
    for (const QString &path : invocation.missingPaths)
        reportError(QStringLiteral("%1: no such file or directory").arg(path));
    // A status bar shows each line once.
    if (invocation.command && invocation.command->reconnects)
        printer->collapseRepeats();
    run->start(invocation, printer->stream());
}

bool clControlApplication::isFinished() const
{
    return run->isFinished();
}

int clControlApplication::exitStatus() const
{
    return run->exitStatus();
}

bool clControlApplication::leavesLookupBehind() const
{
    return run->leavesLookupBehind();
}

void clControlApplication::reportError(const QString &message)
{
    hand(ErrorReport{message});
}

void clControlApplication::warn(const QString &message)
{
    hand(WarningReport{message});
}

void clControlApplication::onConnectionLost()
{
    // A status bar shows nothing rather than what was playing.
    printer->clearLine();
}

void clControlApplication::fail(const QString &message, int status)
{
    run->fail(message, status);
}

void clControlApplication::finish(int status)
{
    run->finish(status);
}
