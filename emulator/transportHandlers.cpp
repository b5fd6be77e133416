// Transport and volume: the commands answer with the plain result form.
#include "handlers.h"

using namespace Qt::StringLiterals;

namespace {
constexpr double skipSeconds = 10.0; // Backward and Forward move by this much
} // namespace

namespace transportHandlers {

Reply play(const Request &request, HandlerContext &context)
{
    const std::optional<bool> last =
        request.has("last"_L1) ? request.flag("last"_L1) : std::optional<bool>(false);
    return plainResult(request, context, last && context.engine.state.play(*last));
}

Reply pause(const Request &request, HandlerContext &context)
{
    return plainResult(request, context, context.engine.state.pause());
}

Reply stop(const Request &request, HandlerContext &context)
{
    context.engine.state.stop();
    return plainResult(request, context, true);
}

Reply previous(const Request &request, HandlerContext &context)
{
    return plainResult(request, context, context.engine.state.previous());
}

Reply next(const Request &request, HandlerContext &context)
{
    return plainResult(request, context, context.engine.state.next());
}

Reply backward(const Request &request, HandlerContext &context)
{
    return plainResult(request, context, context.engine.state.skip(-skipSeconds));
}

Reply forward(const Request &request, HandlerContext &context)
{
    return plainResult(request, context, context.engine.state.skip(skipSeconds));
}

Reply volume(const Request &request, HandlerContext &context)
{
    const std::optional<double> value = request.real("value"_L1);
    return plainResult(request, context, value && context.engine.state.setVolume(*value));
}

Reply volumeUp(const Request &request, HandlerContext &context)
{
    context.engine.state.stepVolume(+1);
    return plainResult(request, context, true);
}

Reply volumeDown(const Request &request, HandlerContext &context)
{
    context.engine.state.stepVolume(-1);
    return plainResult(request, context, true);
}

Reply volumeMute(const Request &request, HandlerContext &context)
{
    context.engine.state.toggleMute();
    return plainResult(request, context, true);
}

Reply volumeRange(const Request &request, HandlerContext &context)
{
    ResponseWriter writer(request.name, context.security);
    writer.real(u"min"_s, catalog::volumeMin)
        .real(u"max"_s, catalog::volumeMax)
        .flag(u"enabled"_s, true)
        .flag(u"adaptive"_s, context.engine.state.settings.adaptive);
    return answer(writer);
}

} // namespace transportHandlers
