#include "verb.h"
#include "clControlInterface.h"

#include <QTimer>

Verb::Verb(clControlApplication &application) : QObject(&application), application(application)
{
    // Every answer document the verb asked for ends here; those after its
    // last step go on to the application.
    takeOver(SIGNAL(endOfResponse()), SLOT(onEndOfResponse()));
}

bool Verb::structuredOutput(const clControlApplication &application)
{
    return application.options.json || !application.options.format.isEmpty();
}

void Verb::takeOver(const char *signal, const char *slot)
{
    QObject::disconnect(application.interface, signal, &application, nullptr);
    const bool made = connect(application.interface, signal, this, slot);
    Q_ASSERT(made);
    Q_UNUSED(made);
}

void Verb::readStatus()
{
    takeOver(SIGNAL(statusResponse(int,uint,QString,int,int,double,uint,uint,uint,bool,double,double,int,int,int,int,int,int,long,uint)),
             SLOT(onStatusResponse(int,uint,QString,int,int,double,uint,uint,uint,bool,double,double)));
    takeOver(SIGNAL(statusMetadata(QVariantHash)), SLOT(onStatusMetadata(QVariantHash)));
    ++answersPending;
    engine().status(false);
}

void Verb::readVolumeRange()
{
    takeOver(SIGNAL(volumeRangeResponse(double,double,bool,bool)),
             SLOT(onVolumeRangeResponse(double,double)));
    ++answersPending;
    engine().volumeRange();
}

void Verb::onStatusResponse(int state, uint track, QString, int, int, double volume, uint,
                            uint tracksTotal, uint, bool, double position, double length)
{
    status = PlayingStatus{true, state, track, tracksTotal, volume, position, length, {}};
}

void Verb::onStatusMetadata(QVariantHash metadata)
{
    status.metadata = metadata;
}

void Verb::onVolumeRangeResponse(double min, double max)
{
    range = Range{true, min, max};
}

void Verb::onEndOfResponse()
{
    if (answersPending == 0) {
        application.onEndOfResponse();
        return;
    }
    if (--answersPending == 0 && !application.isFinished())
        answersRead();
}

void Verb::passResponse(const QString &element, const QString &detail)
{
    application.onResponse(element, detail);
}

void Verb::printDirectory(const DirectoryReport &report)
{
    application.onLibraryDirectory(report);
}

void Verb::printFile(const FileReport &report)
{
    application.onLibraryFile(report);
}

void Verb::savePicture(const QString &type, const QByteArray &picture)
{
    application.onLibraryPicture(type, picture);
}

clControlInterface &Verb::engine() const
{
    return *application.interface;
}

const Invocation &Verb::invocation() const
{
    return application.invocation;
}

void Verb::fail(const QString &message)
{
    application.fail(message, clControlApplication::ExitFailure);
}

void Verb::finish(int status)
{
    application.finish(status);
}

void Verb::awaitAnswer()
{
    if (application.options.timeoutMs > 0)
        application.watchdog->start(application.options.timeoutMs);
}

void Verb::stopAwaiting()
{
    application.watchdog->stop();
}
