// The command after the host: one option with its value, or the media
// locations to queue; and the ends of a run.
#include "clControlApplication.h"
#include "clControlInterface.h"
#include "jsonPrinter.h"
#include "print.h"
#include "runLifecycle.h"
#include "verb.h"

#include <QVariantHash>

void clControlApplication::onConnected()
{
    run->connected();
}

void clControlApplication::sendRequests()
{
    if (const CommandRow *command = invocation.command) {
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
    run->fail(message);
}

void clControlApplication::onResponse(QString element, QString detail)
{
    // The decoder passes a null detail with "OK" only; a refusal without a
    // reason is still named.
    if (json)
        json->result(element, detail);
    else if (!detail.isEmpty())
        print("%s: %s", printable(element).constData(), printable(detail).constData());
    else if (!detail.isNull())
        print("%s: refused", printable(element).constData());
    // A follower goes on whatever the engine says; only a signal ends it.
    if (!run->reconnects())
        run->finish(detail.isNull() ? ExitSuccess : ExitRejected);
}

void clControlApplication::onEndOfResponse()
{
    if (json) {
        json->flushStatus();
        if (finishAfterStatus) {
            run->finish(ExitSuccess);
            return;
        }
    }
    if (!run->subscribed())
        run->finish(ExitSuccess);
}

void clControlApplication::onEndOfData()
{
    if (!run->reconnects())
        run->finish(ExitSuccess);
}
