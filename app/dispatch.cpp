// The command after the host: one option with its value, or the media
// locations to queue; and the ends of a run.
#include "clControlApplication.h"
#include "clControlInterface.h"
#include "verb.h"

#include <QCoreApplication>
#include <QTimer>
#include <QVariantHash>

void clControlApplication::onConnected()
{
    if (phase != Phase::Connecting)
        return;
    watchdog->stop();
    if (keysProvisioned) {
        // Nothing of the command leaves before the engine has proved itself;
        // after that, media locations leave encrypted.
        phase = Phase::Authenticating;
        interface->probeAuthentication();
        if (options.timeoutMs > 0)
            watchdog->start(options.timeoutMs);
        return;
    }
    runCommand();
}

void clControlApplication::onAuthenticated()
{
    if (phase == Phase::Authenticating && !finished)
        runCommand();
}

void clControlApplication::onNotAuthenticated()
{
    if (phase != Phase::Authenticating || finished)
        return;
    if (options.insecure) {
        runCommand();
        return;
    }
    fail(QStringLiteral("%1 did not authenticate; nothing was sent").arg(invocation.host.typed));
}

void clControlApplication::onAuthenticationFailed(QString reason)
{
    fail(QStringLiteral("%1: %2").arg(invocation.host.typed, reason));
}

void clControlApplication::runCommand()
{
    sendRequests();
    if (finished)
        return;
    if (statusSubscribed) {
        // An engine that vanishes without closing the connection (power cut,
        // cable pulled) must still end a follow.
        phase = Phase::Following;
        interface->setKeepAlive(true);
        statusSeen = false;
        reportsWhileStopped = 0;
        resubscriptions = 0;
        engineKeepsPushing = false;
        if (options.timeoutMs > 0)
            watchdog->start(options.timeoutMs);
        return;
    }
    phase = Phase::Answering;
    if (options.timeoutMs > 0)
        watchdog->start(options.timeoutMs);
}

void clControlApplication::sendRequests()
{
    if (const CommandRow *command = invocation.command) {
        statusSubscribed = command->follows;
        if (Verb *verb = command->verb ? command->verb(*this, invocation.values) : nullptr)
            verb->begin();
        else
            command->run(*interface, invocation.values);
        return;
    }
    // Replacing empties the playlist with the first entry and plays it.
    bool replacing = invocation.replace;
    for (const Invocation::QueueEntry &entry : invocation.queue) {
        interface->playlistAdd(entry.uri, entry.queued, replacing, QVariantHash(), replacing,
                               false);
        replacing = false;
    }
}

void clControlApplication::onError(QString message)
{
    fail(message);
}

void clControlApplication::onResponse(QString element, QString detail)
{
    // The decoder passes a null detail with "OK" only.
    hand(ResultReport{element, detail});
}

void clControlApplication::onEndOfResponse()
{
    assembler.endOfDocument();
    if (!statusSubscribed)
        finish(ExitSuccess);
}

void clControlApplication::onEndOfData()
{
    if (!reconnects())
        finish(ExitSuccess);
}
