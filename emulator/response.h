#ifndef EMULATOR_RESPONSE_H
#define EMULATOR_RESPONSE_H

#include <QByteArray>

#include <functional>
#include <memory>

class ResponseWriter;

// The bytes of one answer, made as the client takes them: a connection asks
// for the next piece only while little of its output waits, so a client that
// reads slowly, or not at all, never has a whole listing made for it.
class ResponseStream
{
public:
    virtual ~ResponseStream() = default;
    // The next piece of the answer; empty once everything is given.
    virtual QByteArray next() = 0;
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

#endif
