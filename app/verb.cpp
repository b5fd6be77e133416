#include "verb.h"
#include "clControlInterface.h"
#include "jsonPrinter.h"
#include "runLifecycle.h"

#include <QTimer>

Verb::Verb(clControlApplication &application) : QObject(&application), application(application)
{
    // Every answer document the verb asked for ends here; those after its
    // last step go on to the application.
    takeOver(SIGNAL(endOfResponse()), SLOT(onEndOfResponse()));
}

bool Verb::structuredOutput(const clControlApplication &application)
{
    return application.json != nullptr;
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

void Verb::printDirectory(const QString &path, const QString &hash, uint rate, uint bits,
                          uint channels, uint bitrate, const QString &artist,
                          const QString &composer, const QString &performer,
                          const QString &album, const QString &genre, const QString &date,
                          const QString &cover)
{
    application.onLibraryDirectory(path, hash, rate, bits, channels, bitrate, artist, composer,
                                   performer, album, genre, date, cover);
}

void Verb::printFile(const QString &name, const QString &hash, const QString &song,
                     const QString &artist, const QString &composer, const QString &performer,
                     const QString &genre, const QString &date, double length, uint number,
                     const QString &cover)
{
    application.onLibraryFile(name, hash, song, artist, composer, performer, genre, date, length,
                              number, cover);
}

void Verb::savePicture(const QString &type, const QByteArray &picture)
{
    application.onLibraryPicture(type, picture);
}

clControlInterface &Verb::engine() const
{
    return *application.interface;
}

JsonPrinter *Verb::json() const
{
    return application.json.get();
}

const Invocation &Verb::invocation() const
{
    return application.invocation;
}

void Verb::fail(const QString &message)
{
    application.run->fail(message, ExitFailure);
}

void Verb::finish(int status)
{
    application.run->finish(status);
}

void Verb::awaitAnswer()
{
    application.run->awaitAnswer();
}

void Verb::stopAwaiting()
{
    application.run->stopAwaiting();
}
