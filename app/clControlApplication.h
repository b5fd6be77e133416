#ifndef CLCONTROLAPPLICATION_H
#define CLCONTROLAPPLICATION_H

#include "commandLine.h"
#include "globalOptions.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantHash>

#include <memory>

class JsonPrinter;
class QTimer;
class TerminationWatcher;
class clControlInterface;

// The front end: turns the command line into requests and prints every
// decoded item as one line.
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
    // True once the run has ended, possibly before the event loop started.
    bool isFinished() const { return finished; }
    int exitStatus() const { return status; }
    // True when the run ended while the resolver still works on a name: the
    // process must not wait for it on its way out.
    bool leavesLookupBehind() const;

    // Exit statuses of a run.
    enum ExitStatus {
        ExitSuccess = 0,
        ExitUsage = 1,   // usage text, no command, or an option not in the table
        ExitFailure = 2, // an error line was printed
        ExitRejected = 3 // the engine answered with the result "Error"
    };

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
    void onAuthenticated();
    void onNotAuthenticated();
    void onAuthenticationFailed(QString reason);
    // The library's notes: lines in text mode, warning objects otherwise.
    void onDiagnostic(QString message);
    // Listened to only for machine-readable output, whose status objects
    // carry the active chain and the playing track.
    void onStatusInfo(QString activeMode, QString activeFilter, QString activeShaper,
                      uint activeRate, uint activeBits, uint activeChannels);
    void onStatusMetadata(QVariantHash metadata);
    void onRetry();
    void onResubscribe();
    void onReaderCheck();
    void onTerminationSignal();
    void onReceived();
    void onWatchdog();
    void onDiscoveryWindowEnd();

private:
    enum class Phase { Idle, Discovering, Connecting, Authenticating, Answering, Following, Waiting };

    void connectToEngine(const QString &host, quint16 port);
    void runCommand();
    void sendRequests();
    void startDiscovery();
    void printItem(uint index, const QString &name, int value);
    // Prints "error: MESSAGE" (or its object) and ends the run with this
    // status; a run that reconnects waits and tries again instead.
    void fail(const QString &message, int status = ExitFailure);
    void reportError(const QString &message);
    // A line (or object) the user should see that does not end the run.
    void warn(const QString &message);
    bool reconnects() const;
    void startFollowing();
    void scheduleRetry();
    void resetRetryDelay();
    // A follower's view of each status report: keeps a subscription alive
    // with an engine that ends it when it stops.
    void followStatus(int state);
    // Ends the run at once with status 0: the reader of the output has gone.
    void watchReader();
    // Ends the run; the first failure decides the exit status.
    void finish(int status);

    clControlInterface *interface;
    GlobalOptions options;
    Invocation invocation;
    bool statusSubscribed;
    bool keysProvisioned = false; // the engine must authenticate before the command goes out
    Phase phase = Phase::Idle;
    QTimer *watchdog;
    QTimer *discoveryWindow;
    std::unique_ptr<JsonPrinter> json; // null for the text lines
    // Machine-readable status objects are written when their document ends;
    // the run may end only then.
    bool finishAfterStatus = false;
    QTimer *retryTimer = nullptr;
    int retryDelayMs = 0;
    // Status subscriptions: the first report ends the wait for an answer;
    // while the engine is stopped and silent the follower subscribes again.
    bool statusSeen = false;
    QTimer *resubscribeTimer = nullptr;
    int reportsWhileStopped = 0;   // since the last report of state 0 began a stop
    int resubscriptions = 0;       // sent during that stop
    bool engineKeepsPushing = false;
    QTimer *readerCheck = nullptr;
    TerminationWatcher *terminationWatcher = nullptr;
    bool finished = false;
    int status = ExitSuccess;
};

#endif
