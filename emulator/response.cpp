#include "response.h"

#include "responseWriter.h"

namespace {

// A piece is about this large: big enough that writing it costs little per
// byte, small next to what a connection lets wait for its client.
constexpr qsizetype pieceBytes = 64 * 1024;

// Given in one piece: the socket keeps a reference to the array, not a copy.
class WholeResponse : public ResponseStream
{
public:
    explicit WholeResponse(const QByteArray &bytes) : bytes(bytes) {}

    QByteArray next() override { return std::exchange(bytes, QByteArray()); }

private:
    QByteArray bytes;
};

class WrittenResponse : public ResponseStream
{
public:
    WrittenResponse(std::unique_ptr<ResponseWriter> writer, std::function<bool(ResponseWriter &)> step)
        : writer(std::move(writer)), step(std::move(step))
    {
    }

    QByteArray next() override
    {
        if (!writer)
            return {};
        while (more && writer->pendingBytes() < pieceBytes)
            more = step(*writer);
        if (more)
            return writer->take();
        const QByteArray last = writer->finish();
        writer.reset();
        return last;
    }

private:
    std::unique_ptr<ResponseWriter> writer;
    std::function<bool(ResponseWriter &)> step;
    bool more = true;
};

} // namespace

struct PendingResult::State
{
    bool done = false;
    bool ok = false;
    QString reason;
    std::function<void()> wake;
};

void PendingResult::finish(bool ok, const QString &reason) const
{
    if (!state || state->done)
        return;
    state->done = true;
    state->ok = ok;
    state->reason = reason;
    if (const std::function<void()> wake = std::exchange(state->wake, nullptr))
        wake();
}

namespace {

class PendingResponse : public ResponseStream
{
public:
    PendingResponse(const QString &root, ResponseSecurity security, std::shared_ptr<PendingResult::State> state)
        : root(root), security(security), state(std::move(state))
    {
    }

    bool waiting(std::function<void()> wake) override
    {
        if (state->done)
            return false;
        state->wake = std::move(wake);
        return true;
    }

    // Made only now: the session it encrypts with is alive while its
    // connection asks.
    QByteArray next() override
    {
        if (!state->done || given)
            return {};
        given = true;
        return ResponseWriter::result(root, state->ok, security, state->reason);
    }

private:
    QString root;
    ResponseSecurity security;
    std::shared_ptr<PendingResult::State> state;
    bool given = false;
};

} // namespace

std::unique_ptr<ResponseStream> pendingResult(const QString &root, ResponseSecurity security,
                                              PendingResult *handle)
{
    handle->state = std::make_shared<PendingResult::State>();
    return std::make_unique<PendingResponse>(root, security, handle->state);
}

std::unique_ptr<ResponseStream> wholeResponse(const QByteArray &bytes)
{
    return std::make_unique<WholeResponse>(bytes);
}

std::unique_ptr<ResponseStream> writtenResponse(std::unique_ptr<ResponseWriter> writer,
                                                std::function<bool(ResponseWriter &)> step)
{
    return std::make_unique<WrittenResponse>(std::move(writer), std::move(step));
}
