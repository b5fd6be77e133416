#ifndef CLCONTROLAPPLICATION_H
#define CLCONTROLAPPLICATION_H

#include "commandLine.h"
#include "exitStatus.h"
#include "globalOptions.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantHash>

#include <memory>

class JsonPrinter;
class RunLifecycle;
class clControlInterface;

// The front end: wires the engine's signals to the slots that print every
// decoded item as one line, and sends the command when the run says so.
class clControlApplication : public QObject
{
    Q_OBJECT
    // A command of several steps reads answers in the application's place.
    friend class Verb;

public:
    explicit clControlApplication(const GlobalOptions &options = GlobalOptions(),
                                  QObject *parent = nullptr);
    ~clControlApplication() override;

    void start(const Invocation &invocation);
    bool isFinished() const;
    int exitStatus() const;
    bool leavesLookupBehind() const;

protected slots:
    void onHostDiscovered(QString address, QString name, QString version);
    void onConnected();
    void onError(QString message);
    void onResponse(QString element, QString detail);
    void onEndOfResponse();
    void onInfo(QString product, QString version, QString platform, QString engine);
    void onLibraryDirectory(QString path, QString hash, uint rate, uint bits, uint channels,
                            uint bitrate, QString artist, QString composer, QString performer,
                            QString album, QString genre, QString date, QString cover);
    void onLibraryFile(QString name, QString hash, QString song, QString artist,
                       QString composer, QString performer, QString genre, QString date,
                       double length, uint number, QString cover);
    void onLibraryPicture(QString type, QByteArray picture);
    void onPlaylistItem(uint index, uint rate, uint bits, uint channels, uint bitrate,
                        QString uri, QString mime, QString artist, QString composer,
                        QString performer, QString album, QString song, double length,
                        QString cover, QByteArray picture);
    void onPlaylistBegin(QString name);
    void onPlaylistEntry(QString type, QString uri, QString mimeType, QString cover,
                         double length, qulonglong frames, bool isFloat, bool sdm, uint rate,
                         uint bits, uint channels, uint bitrate, double trackGain,
                         double albumGain, QString artist, QString composer,
                         QString performer, QString albumArtist, QString album, QString song,
                         QString genre, QString date);
    void onPlaylists(QStringList names);
    void onMatrixProfileItem(QString name);
    void onMatrixProfile(QString value);
    void onModesItem(uint index, QString name, int value);
    void onFiltersItem(uint index, QString name, int value);
    void onShapersItem(uint index, QString name, int value);
    void onRatesItem(uint index, uint rate);
    void onVolumeRangeResponse(double min, double max, bool enabled, bool adaptive);
    void onDisplayResponse(int value);
    void onTransportResponse(int value, QString arg);
    void onStateResponse(int state, int mode, int filter, int shaper, int rate, double volume,
                         uint activeMode, uint activeRate, bool invert, bool convolution,
                         int repeat, bool random, bool adaptive);
    void onStatusResponse(int state, uint track, QString trackId, int min, int sec,
                          double volume, uint clips, uint tracksTotal, uint trackSerial,
                          bool queued, double position, double length, int beginMin,
                          int beginSec, int remainMin, int remainSec, int totalMin,
                          int totalSec, long outputDelay, uint apod);
    void onInputsItem(QString name);
    // The raw picture of a picture request is the whole answer.
    void onEndOfData();

private slots:
    // Listened to only for machine-readable output, whose status objects
    // carry the active chain and the playing track.
    void onStatusInfo(QString activeMode, QString activeFilter, QString activeShaper,
                      uint activeRate, uint activeBits, uint activeChannels);
    void onStatusMetadata(QVariantHash metadata);
    // The run is connected (and authenticated): the command goes out.
    void sendRequests();
    // Prints "error: MESSAGE" (or its object).
    void reportError(const QString &message);
    // A line (or object) the user should see that does not end the run.
    void warn(const QString &message);
    void onConnectionLost();

private:
    void printItem(uint index, const QString &name, int value);
    // The run's own, for the slots and the commands of several steps.
    void fail(const QString &message, int status = ExitFailure);
    void finish(int status);

    clControlInterface *interface;
    RunLifecycle *run;
    GlobalOptions options;
    Invocation invocation;
    std::unique_ptr<JsonPrinter> json; // null for the text lines
    // Machine-readable status objects are written when their document ends;
    // the run may end only then.
    bool finishAfterStatus = false;
};

#endif
