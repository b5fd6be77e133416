#ifndef CLCONTROLAPPLICATION_H
#define CLCONTROLAPPLICATION_H

#include "commandLine.h"
#include "globalOptions.h"
#include "reportAssembler.h"
#include "reports.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantHash>

#include <memory>
#include <optional>

class ReportPrinter;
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
    void onLibraryPicture(QString type, QByteArray picture);
    // The raw picture of a picture request is the whole answer.
    void onEndOfData();

protected:
    // The reporting slots: each takes one report as the decoder's signal of
    // the same name carried it (connectReports builds it from the signal's
    // values) and hands it on.
    void onInfo(const InfoReport &report);
    void onLibraryDirectory(const DirectoryReport &report);
    void onLibraryFile(const FileReport &report);
    void onPlaylistItem(const PlaylistItemReport &report);
    void onPlaylistBegin(const PlaylistReport &report);
    void onPlaylistEntry(const TrackReport &report);
    void onPlaylists(const PlaylistsReport &report);
    void onMatrixProfileItem(const MatrixProfileReport &report);
    void onMatrixProfile(const MatrixReport &report);
    void onModesItem(const ModeReport &report);
    void onFiltersItem(const FilterReport &report);
    void onShapersItem(const ShaperReport &report);
    void onRatesItem(const RateReport &report);
    void onVolumeRangeResponse(const VolumeRangeReport &report);
    void onDisplayResponse(const DisplayReport &report);
    void onTransportResponse(const TransportReport &report);
    void onStateResponse(const StateReport &report);
    void onStatusResponse(const StatusReport &report);
    // The status's active chain and playing track, joined to it.
    void onStatusInfo(const ActiveChain &chain);
    void onStatusMetadata(const TrackMetadata &metadata);
    void onInputsItem(const InputReport &report);

private slots:
    void onAuthenticated();
    void onNotAuthenticated();
    void onAuthenticationFailed(QString reason);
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
    // Connects the decoder's report signals to the reporting slots.
    void connectReports();
    // Every report goes this way: assembled, printed, and perhaps the run's end.
    void hand(Report report);
    void reported(const Report &report);
    // Whether this report ends the run, and with which status: the one place
    // that decides it from what the engine said.
    std::optional<int> runEnd(const Report &report) const;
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
    std::unique_ptr<ReportPrinter> printer; // chosen once, before anything is printed
    ReportAssembler assembler;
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
