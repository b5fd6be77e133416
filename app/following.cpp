// --follow: a status subscription that outlives the engine. A lost or
// refused connection is reported, then tried again after a growing pause.
#include "clControlApplication.h"
#include "clControlInterface.h"
#include "reportPrinter.h"
#include "print.h"
#include "terminationWatcher.h"

#include <QTimer>

#include <algorithm>

namespace {

// The first pause is short, so a restarted engine is found again at once;
// the longest keeps an engine that is off for the night from being polled.
constexpr int firstRetryDelayMs = 1000;
constexpr int longestRetryDelayMs = 30000;
// Some engines end a subscription when they stop and fall silent; after this
// much silence the follower subscribes again, and again, until they play.
constexpr int resubscribeAfterMs = 2000;
// How often a follower that may print nothing for hours looks whether the
// reader of its output is still there.
constexpr int readerCheckMs = 100;

} // namespace

bool clControlApplication::reconnects() const
{
    return invocation.command && invocation.command->reconnects;
}

void clControlApplication::resetRetryDelay()
{
    retryDelayMs = firstRetryDelayMs;
}

void clControlApplication::startFollowing()
{
    resetRetryDelay();
    retryTimer = new QTimer(this);
    retryTimer->setSingleShot(true);
    connect(retryTimer, SIGNAL(timeout()), this, SLOT(onRetry()));
    resubscribeTimer = new QTimer(this);
    resubscribeTimer->setSingleShot(true);
    connect(resubscribeTimer, SIGNAL(timeout()), this, SLOT(onResubscribe()));
    printer->collapseRepeats();
    terminationWatcher = new TerminationWatcher(this);
    connect(terminationWatcher, SIGNAL(terminationRequested()), this,
            SLOT(onTerminationSignal()));
}

void clControlApplication::scheduleRetry()
{
    phase = Phase::Waiting;
    watchdog->stop();
    discoveryWindow->stop();
    resubscribeTimer->stop();
    // Nothing from the lost connection may be shown as current.
    interface->abortConnection();
    // A status bar shows nothing rather than what was playing.
    printer->clearLine();
    retryTimer->start(retryDelayMs);
    retryDelayMs = std::min(retryDelayMs * 2, longestRetryDelayMs);
}

void clControlApplication::onRetry()
{
    if (finished)
        return;
    if (!invocation.host.engineName.isEmpty())
        startDiscovery();
    else
        connectToEngine(invocation.host.host, invocation.host.port);
}

void clControlApplication::followStatus(int state)
{
    if (state != 0) {
        resubscribeTimer->stop();
        reportsWhileStopped = 0;
        resubscriptions = 0;
        return;
    }
    // A stop is reported once and each request of ours answered once; any
    // report beyond that the engine sent on its own, so it keeps reporting
    // while stopped and needs no reminder.
    ++reportsWhileStopped;
    if (reportsWhileStopped > resubscriptions + 1)
        engineKeepsPushing = true;
    if (engineKeepsPushing)
        resubscribeTimer->stop();
    else
        resubscribeTimer->start(resubscribeAfterMs);
}

void clControlApplication::onResubscribe()
{
    if (phase != Phase::Following || finished)
        return;
    ++resubscriptions;
    interface->status(true);
    resubscribeTimer->start(resubscribeAfterMs);
}

void clControlApplication::watchReader()
{
    readerCheck = new QTimer(this);
    connect(readerCheck, SIGNAL(timeout()), this, SLOT(onReaderCheck()));
    readerCheck->start(readerCheckMs);
}

void clControlApplication::onReaderCheck()
{
    // `| head -1` has what it wanted: no error, no further line.
    if (readerHasGone(printer->stream())) {
        status = ExitSuccess;
        finish(ExitSuccess);
    }
}

void clControlApplication::onTerminationSignal()
{
    finish(ExitSuccess);
}
