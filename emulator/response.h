#ifndef EMULATOR_RESPONSE_H
#define EMULATOR_RESPONSE_H

#include "responseWriter.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// The bytes of one answer, made as the client takes them: a connection asks
// for the next piece only while little of its output waits, so a client that
// reads slowly, or not at all, never has a whole listing made for it.
class ResponseStream
{
public:
    virtual ~ResponseStream() = default;
    // The next piece of the answer; empty once everything is given.
    virtual QByteArray next() = 0;
    // True while the answer waits for work done elsewhere; `wake` is called
    // once when it is ready.
    virtual bool waiting(std::function<void()> wake)
    {
        Q_UNUSED(wake);
        return false;
    }
};

// An answer that exists whole already. A shared array (the cached library
// listing) is not copied for each client.
std::unique_ptr<ResponseStream> wholeResponse(const QByteArray &bytes);

// An answer written entry by entry: `step` writes the next entry and says
// whether more follow. Whatever `step` uses it must hold itself (a copy of a
// Qt container costs nothing until someone changes the original), since other
// clients change the engine between two pieces.
std::unique_ptr<ResponseStream> writtenResponse(std::unique_ptr<ResponseWriter> writer,
                                                std::function<bool(ResponseWriter &)> step);

// The plain result of a request that work elsewhere (a library scan) ends
// later. The connection waits for it and reads no further request meanwhile.
class PendingResult
{
public:
    // Gives the result; a waiting connection is woken. Only the first counts.
    void finish(bool ok, const QString &reason = QString()) const;

    struct State; // shared by the handle and the answer
    std::shared_ptr<State> state;
};

// The answer that `*handle` finishes; the security is the one the dispatcher
// decided for it, and the session it names lives as long as the answer.
std::unique_ptr<ResponseStream> pendingResult(const QString &root, ResponseSecurity security,
                                              PendingResult *handle);

#endif
