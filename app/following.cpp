// --follow: a status subscription that outlives the engine. A lost or
// refused connection is reported, then tried again after a growing pause.
#include "clControlApplication.h"
#include "clControlInterface.h"
#include "terminationWatcher.h"

#include <QTimer>

#include <algorithm>

namespace {

// The first pause is short, so a restarted engine is found again at once;
// the longest keeps an engine that is off for the night from being polled.
constexpr int firstRetryDelayMs = 1000;
constexpr int longestRetryDelayMs = 30000;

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
    terminationWatcher = new TerminationWatcher(this);
    connect(terminationWatcher, SIGNAL(terminationRequested()), this,
            SLOT(onTerminationSignal()));
}

void clControlApplication::scheduleRetry()
{
    phase = Phase::Waiting;
    watchdog->stop();
    discoveryWindow->stop();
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

void clControlApplication::onTerminationSignal()
{
    finish(ExitSuccess);
}
