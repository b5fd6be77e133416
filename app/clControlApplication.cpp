#include "clControlApplication.h"
#include "checkedConnect.h"
#include "clControlInterface.h"
#include "jsonPrinter.h"
#include "print.h"

#include <QCoreApplication>
#include <QTimer>

clControlApplication::clControlApplication(const GlobalOptions &options, QObject *parent)
    : QObject(parent),
      interface(new clControlInterface(this)),
      options(options),
      watchdog(new QTimer(this)),
      discoveryWindow(new QTimer(this))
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
    connect(interface, SIGNAL(received()), this, SLOT(onReceived()));
    connect(interface, SIGNAL(authenticated()), this, SLOT(onAuthenticated()));
    connect(interface, SIGNAL(notAuthenticated()), this, SLOT(onNotAuthenticated()));
    connect(interface, SIGNAL(authenticationFailed(QString)), this,
            SLOT(onAuthenticationFailed(QString)));
    checkedConnect(interface, SIGNAL(diagnostic(QString)), this, SLOT(onDiagnostic(QString)));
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
    statusSubscribed = false;
    // A coarse timer may fire up to a twentieth early; the limits are exact.
    watchdog->setTimerType(Qt::PreciseTimer);
    discoveryWindow->setTimerType(Qt::PreciseTimer);
    watchdog->setSingleShot(true);
    connect(watchdog, SIGNAL(timeout()), this, SLOT(onWatchdog()));
    discoveryWindow->setSingleShot(true);
    connect(discoveryWindow, SIGNAL(timeout()), this, SLOT(onDiscoveryWindowEnd()));
}

clControlApplication::~clControlApplication() = default;

void clControlApplication::start(const Invocation &invocation)
{
    this->invocation = invocation;
    // Standard output carries the picture; the reports go beside it.
    if (json && invocation.pictureOutput == QLatin1String("-"))
        json->writeToStandardError();
    // A path that names no file is skipped; the others are still queued.
    for (const QString &path : invocation.missingPaths) {
        reportError(QStringLiteral("%1: no such file or directory").arg(path));
        status = ExitFailure;
    }
    if (!invocation.discover && !invocation.command && invocation.queue.isEmpty()) {
        finish(status);
        return;
    }
    if (!invocation.discover) {
        const HostSpec &host = invocation.host;
        keysProvisioned = interface->loadKeys(host.engineName.isEmpty() ? host.host
                                                                        : host.engineName);
        if (interface->keysForOtherEnginesOnly())
            warn(QStringLiteral("%1: no keys for this engine; the session is not protected")
                     .arg(host.typed));
    }
    if (reconnects())
        startFollowing();
    if (invocation.command && invocation.command->follows)
        watchReader();
    if (invocation.discover || !invocation.host.engineName.isEmpty()) {
        startDiscovery();
        return;
    }
    connectToEngine(invocation.host.host, invocation.host.port);
}

void clControlApplication::connectToEngine(const QString &host, quint16 port)
{
    phase = Phase::Connecting;
    // Failures name the engine as the user typed it; one found by its name
    // by the address it answered from.
    if (invocation.host.engineName.isEmpty())
        interface->setPeerLabel(invocation.host.typed);
    else if (host.contains(QLatin1Char(':')))
        interface->setPeerLabel(QStringLiteral("[%1]:%2").arg(host).arg(port));
    else
        interface->setPeerLabel(QStringLiteral("%1:%2").arg(host).arg(port));
    // The limit covers the name lookup too, which runs inside connectHost.
    if (options.timeoutMs > 0)
        watchdog->start(options.timeoutMs);
    interface->connectHost(host, port);
}

void clControlApplication::onReceived()
{
    // Silence is measured from the last byte, so a long answer that keeps
    // arriving is never cut. A subscription waits so for its first report;
    // after that an engine may rightly stay quiet.
    const bool awaiting = phase == Phase::Answering || phase == Phase::Authenticating
                          || (phase == Phase::Following && !statusSeen);
    if (awaiting && options.timeoutMs > 0)
        watchdog->start(options.timeoutMs);
    if (resubscribeTimer && resubscribeTimer->isActive())
        resubscribeTimer->start();
    // An engine that answers is a good connection: the next loss is retried soon.
    if (phase == Phase::Following && reconnects())
        resetRetryDelay();
}

void clControlApplication::onWatchdog()
{
    if (phase == Phase::Waiting)
        return;
    const QString what = phase == Phase::Connecting ? QStringLiteral("no connection")
                                                    : QStringLiteral("no answer");
    fail(QStringLiteral("%1: %2 within %3 s")
             .arg(invocation.host.typed, what, options.timeoutText));
}

void clControlApplication::fail(const QString &message, int status)
{
    if (reconnects()) {
        // A follower reports the failure once and tries again later.
        if (phase == Phase::Waiting)
            return;
        reportError(message);
        scheduleRetry();
        return;
    }
    reportError(message);
    finish(status);
}

void clControlApplication::reportError(const QString &message)
{
    if (json)
        json->error(message);
    else
        print("error: %s", printable(message).constData());
}

bool clControlApplication::leavesLookupBehind() const
{
    return interface->isLookingUpHost();
}

void clControlApplication::warn(const QString &message)
{
    if (json)
        json->warning(message);
    else
        print("%s", printable(message).constData());
}

void clControlApplication::onDiagnostic(QString message)
{
    warn(message);
}

void clControlApplication::finish(int status)
{
    if (this->status == ExitSuccess)
        this->status = status;
    finished = true;
    watchdog->stop();
    // Before the event loop runs, exit() would be lost; main looks at
    // isFinished() instead of starting the loop.
    QCoreApplication::exit(this->status);
}
