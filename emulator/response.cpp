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

std::unique_ptr<ResponseStream> wholeResponse(const QByteArray &bytes)
{
    return std::make_unique<WholeResponse>(bytes);
}

std::unique_ptr<ResponseStream> writtenResponse(std::unique_ptr<ResponseWriter> writer,
                                                std::function<bool(ResponseWriter &)> step)
{
    return std::make_unique<WrittenResponse>(std::move(writer), std::move(step));
}
