// The matrix profile, the display and the transport source: the settings
// that no factory covers.
#include "handlers.h"

using namespace Qt::StringLiterals;

namespace settingsHandlers {

Reply matrixGetProfile(const Request &request, HandlerContext &context)
{
    ResponseWriter writer(request.name, context.security);
    writer.text(u"value"_s, context.engine.state.settings.matrixProfile);
    return answer(writer);
}

// One of the listed profiles, or empty to switch the matrix off.
Reply matrixSetProfile(const Request &request, HandlerContext &context)
{
    const QString value = request.value("value"_L1);
    const bool ok = value.isEmpty() || catalog::matrixProfiles().contains(value);
    if (ok)
        context.engine.state.settings.matrixProfile = value;
    return plainResult(request, context, ok);
}

Reply getDisplay(const Request &request, HandlerContext &context)
{
    ResponseWriter writer(request.name, context.security);
    writer.integer(u"value"_s, context.engine.state.settings.display);
    return answer(writer);
}

Reply getTransport(const Request &request, HandlerContext &context)
{
    const EngineSettings &settings = context.engine.state.settings;
    ResponseWriter writer(request.name, context.security);
    writer.integer(u"value"_s, settings.transport).text(u"arg"_s, settings.transportArg);
    return answer(writer);
}

Reply setTransport(const Request &request, HandlerContext &context)
{
    const std::optional<int> value = request.integer("value"_L1);
    const bool ok = value && *value >= 0 && *value < catalog::transportValues;
    if (ok) {
        context.engine.state.settings.transport = *value;
        context.engine.state.settings.transportArg = request.value("arg"_L1);
    }
    return plainResult(request, context, ok);
}

} // namespace settingsHandlers
