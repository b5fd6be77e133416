#include "clControlApplication.h"
#include "clControlInterface.h"
#include "jsonPrinter.h"
#include "print.h"
#include "runLifecycle.h"

clControlApplication::clControlApplication(const GlobalOptions &options, QObject *parent)
    : QObject(parent),
      interface(new clControlInterface(this)),
      run(new RunLifecycle(*interface, options, this)),
      options(options)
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
    connect(interface, SIGNAL(info(QString,QString,QString,QString)), this,
            SLOT(onInfo(QString,QString,QString,QString)));
    connect(interface,
            SIGNAL(libraryDirectory(QString,QString,uint,uint,uint,uint,QString,QString,QString,QString,QString,QString,QString)),
            this,
            SLOT(onLibraryDirectory(QString,QString,uint,uint,uint,uint,QString,QString,QString,QString,QString,QString,QString)));
    connect(interface,
            SIGNAL(libraryFile(QString,QString,QString,QString,QString,QString,QString,QString,double,uint,QString)),
            this,
            SLOT(onLibraryFile(QString,QString,QString,QString,QString,QString,QString,QString,double,uint,QString)));
    connect(interface, SIGNAL(libraryPicture(QString,QByteArray)), this,
            SLOT(onLibraryPicture(QString,QByteArray)));
    connect(interface,
            SIGNAL(playlistItem(uint,uint,uint,uint,uint,QString,QString,QString,QString,QString,QString,QString,double,QString,QByteArray)),
            this,
            SLOT(onPlaylistItem(uint,uint,uint,uint,uint,QString,QString,QString,QString,QString,QString,QString,double,QString,QByteArray)));
    connect(interface, SIGNAL(playlistBegin(QString)), this, SLOT(onPlaylistBegin(QString)));
    connect(interface,
            SIGNAL(playlistEntry(QString,QString,QString,QString,double,qulonglong,bool,bool,uint,uint,uint,uint,double,double,QString,QString,QString,QString,QString,QString,QString,QString)),
            this,
            SLOT(onPlaylistEntry(QString,QString,QString,QString,double,qulonglong,bool,bool,uint,uint,uint,uint,double,double,QString,QString,QString,QString,QString,QString,QString,QString)));
    connect(interface, SIGNAL(playlists(QStringList)), this, SLOT(onPlaylists(QStringList)));
    connect(interface, SIGNAL(matrixProfileItem(QString)), this,
            SLOT(onMatrixProfileItem(QString)));
    connect(interface, SIGNAL(matrixProfile(QString)), this, SLOT(onMatrixProfile(QString)));
    connect(interface, SIGNAL(modesItem(uint,QString,int)), this,
            SLOT(onModesItem(uint,QString,int)));
    connect(interface, SIGNAL(filtersItem(uint,QString,int)), this,
            SLOT(onFiltersItem(uint,QString,int)));
    connect(interface, SIGNAL(shapersItem(uint,QString,int)), this,
            SLOT(onShapersItem(uint,QString,int)));
    connect(interface, SIGNAL(ratesItem(uint,uint)), this, SLOT(onRatesItem(uint,uint)));
    connect(interface, SIGNAL(volumeRangeResponse(double,double,bool,bool)), this,
            SLOT(onVolumeRangeResponse(double,double,bool,bool)));
    connect(interface, SIGNAL(displayResponse(int)), this, SLOT(onDisplayResponse(int)));
    connect(interface, SIGNAL(transportResponse(int,QString)), this,
            SLOT(onTransportResponse(int,QString)));
    connect(interface,
            SIGNAL(stateResponse(int,int,int,int,int,double,uint,uint,bool,bool,int,bool,bool)),
            this,
            SLOT(onStateResponse(int,int,int,int,int,double,uint,uint,bool,bool,int,bool,bool)));
    connect(interface,
            SIGNAL(statusResponse(int,uint,QString,int,int,double,uint,uint,uint,bool,double,double,int,int,int,int,int,int,long,uint)),
            this,
            SLOT(onStatusResponse(int,uint,QString,int,int,double,uint,uint,uint,bool,double,double,int,int,int,int,int,int,long,uint)));
    connect(interface, SIGNAL(inputsItem(QString)), this, SLOT(onInputsItem(QString)));
    connect(interface, SIGNAL(endOfData()), this, SLOT(onEndOfData()));
    if (options.json || !options.format.isEmpty()) {
        OutputTemplate format;
        QString formatError; // main has checked the template already
        if (!options.format.isEmpty())
            format.parse(options.format, &formatError);
        json = std::make_unique<JsonPrinter>(format);
        connect(interface,
                SIGNAL(statusInfo(QString,QString,QString,uint,uint,uint)), this,
                SLOT(onStatusInfo(QString,QString,QString,uint,uint,uint)));
        connect(interface, SIGNAL(statusMetadata(QVariantHash)), this,
                SLOT(onStatusMetadata(QVariantHash)));
    }
    connect(run, &RunLifecycle::commandDue, this, &clControlApplication::sendRequests);
    connect(run, &RunLifecycle::errorOccurred, this, &clControlApplication::reportError);
    connect(run, &RunLifecycle::warningOccurred, this, &clControlApplication::warn);
    connect(run, &RunLifecycle::connectionLost, this, &clControlApplication::onConnectionLost);
}

clControlApplication::~clControlApplication() = default;

void clControlApplication::start(const Invocation &invocation)
{
    this->invocation = invocation;
    // Standard output carries the picture; the reports go beside it.
    if (json && invocation.pictureOutput == QLatin1String("-"))
        json->writeToStandardError();
    // A path that names no file is skipped; the others are still queued.
    for (const QString &path : invocation.missingPaths)
        reportError(QStringLiteral("%1: no such file or directory").arg(path));
    // A status bar shows each line once.
    if (json && invocation.command && invocation.command->reconnects)
        json->collapseRepeats();
    run->start(invocation, json ? stdout : stderr);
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
    if (json)
        json->error(message);
    else
        print("error: %s", printable(message).constData());
}

void clControlApplication::warn(const QString &message)
{
    if (json)
        json->warning(message);
    else
        print("%s", printable(message).constData());
}

void clControlApplication::onConnectionLost()
{
    // A status bar shows nothing rather than what was playing.
    if (json)
        json->clearLine();
}

void clControlApplication::fail(const QString &message, int status)
{
    run->fail(message, status);
}

void clControlApplication::finish(int status)
{
    run->finish(status);
}
