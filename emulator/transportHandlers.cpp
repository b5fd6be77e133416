// Transport and volume: the commands answer with the plain result form.
#include "handlers.h"

using namespace Qt::StringLiterals;

namespace {
constexpr double skipSeconds = 10.0; // Backward and Forward move by this much
} // namespace

namespace transportHandlers {

QByteArray play(const Request &request, HandlerContext &context)
{
    const std::optional<bool> last =
        request.has("last"_L1) ? request.flag("last"_L1) : std::optional<bool>(false);
    return plainResult(request, context, last && context.engine.state.play(*last));
}

QByteArray pause(const Request &request, HandlerContext &context)
{
    return plainResult(request, context, context.engine.state.pause());
}

QByteArray stop(const Request &request, HandlerContext &context)
{
    context.engine.state.stop();
    return plainResult(request, context, true);
}

QByteArray previous(const Request &request, HandlerContext &context)
{
    return plainResult(request, context, context.engine.state.previous());
}

QByteArray next(const Request &request, HandlerContext &context)
{
    return plainResult(request, context, context.engine.state.next());
}

QByteArray backward(const Request &request, HandlerContext &context)
{
    return plainResult(request, context, context.engine.state.skip(-skipSeconds));
}

QByteArray forward(const Request &request, HandlerContext &context)
{
    return plainResult(request, context, context.engine.state.skip(skipSeconds));
}

QByteArray seek(const Request &request, HandlerContext &context)
{
    const std::optional<int> position = request.integer("position"_L1);
    return plainResult(request, context, position && context.engine.state.seek(*position));
}

QByteArray selectTrack(const Request &request, HandlerContext &context)
{
    const std::optional<int> index = request.integer("index"_L1);
    return plainResult(request, context, index && context.engine.state.select(*index));
}

QByteArray volume(const Request &request, HandlerContext &context)
{
    const std::optional<double> value = request.real("value"_L1);
    return plainResult(request, context, value && context.engine.state.setVolume(*value));
}

QByteArray volumeUp(const Request &request, HandlerContext &context)
{
    context.engine.state.stepVolume(+1);
    return plainResult(request, context, true);
}

QByteArray volumeDown(const Request &request, HandlerContext &context)
{
    context.engine.state.stepVolume(-1);
    return plainResult(request, context, true);
}

QByteArray volumeMute(const Request &request, HandlerContext &context)
{
    context.engine.state.toggleMute();
    return plainResult(request, context, true);
}

QByteArray volumeRange(const Request &request, HandlerContext &context)
{
    ResponseWriter writer(request.name, context.session.security());
    writer.real(u"min"_s, catalog::volumeMin)
        .real(u"max"_s, catalog::volumeMax)
        .flag(u"enabled"_s, true)
        .flag(u"adaptive"_s, context.engine.state.settings.adaptive);
    return writer.finish();
}

} // namespace transportHandlers
