// The settings lists and their setters.
#include "handlers.h"

using namespace Qt::StringLiterals;

namespace settingsHandlers {

Handler choiceList(const QString &item, const QList<Choice> &choices)
{
    return [item, choices](const Request &request, HandlerContext &context) {
        ResponseWriter writer(request.name, context.session.security());
        for (qsizetype i = 0; i < choices.size(); ++i) {
            writer.startElement(item);
            writer.integer(u"index"_s, i)
                .text(u"name"_s, choices.at(i).name)
                .integer(u"value"_s, choices.at(i).value);
            writer.endElement();
        }
        return writer.finish();
    };
}

Handler setInRange(int EngineSettings::*field, int count)
{
    return [field, count](const Request &request, HandlerContext &context) {
        const std::optional<int> value = request.integer("value"_L1);
        const bool ok = value && *value >= 0 && *value < count;
        if (ok)
            context.engine.state.settings.*field = *value;
        return plainResult(request, context, ok);
    };
}

Handler setFlag(bool EngineSettings::*field)
{
    return [field](const Request &request, HandlerContext &context) {
        const std::optional<bool> value = request.flag("value"_L1);
        if (value)
            context.engine.state.settings.*field = *value;
        return plainResult(request, context, value.has_value());
    };
}

QByteArray getRates(const Request &request, HandlerContext &context)
{
    ResponseWriter writer(request.name, context.session.security());
    const QList<uint> &rates = catalog::rates();
    for (qsizetype i = 0; i < rates.size(); ++i) {
        writer.startElement(u"RatesItem"_s);
        writer.integer(u"index"_s, i).integer(u"rate"_s, rates.at(i));
        writer.endElement();
    }
    return writer.finish();
}

QByteArray getInputs(const Request &request, HandlerContext &context)
{
    ResponseWriter writer(request.name, context.session.security());
    for (const QString &input : catalog::inputs()) {
        writer.startElement(u"InputsItem"_s);
        writer.text(u"name"_s, input);
        writer.endElement();
    }
    return writer.finish();
}

QByteArray matrixListProfiles(const Request &request, HandlerContext &context)
{
    ResponseWriter writer(request.name, context.session.security());
    for (const QString &profile : catalog::matrixProfiles()) {
        writer.startElement(u"MatrixProfile"_s);
        writer.text(u"name"_s, profile);
        writer.endElement();
    }
    return writer.finish();
}

QByteArray matrixGetProfile(const Request &request, HandlerContext &context)
{
    ResponseWriter writer(request.name, context.session.security());
    writer.text(u"value"_s, context.engine.state.settings.matrixProfile);
    return writer.finish();
}

// One of the listed profiles, or empty to switch the matrix off.
QByteArray matrixSetProfile(const Request &request, HandlerContext &context)
{
    const QString value = request.value("value"_L1);
    const bool ok = value.isEmpty() || catalog::matrixProfiles().contains(value);
    if (ok)
        context.engine.state.settings.matrixProfile = value;
    return plainResult(request, context, ok);
}

QByteArray getDisplay(const Request &request, HandlerContext &context)
{
    ResponseWriter writer(request.name, context.session.security());
    writer.integer(u"value"_s, context.engine.state.settings.display);
    return writer.finish();
}

QByteArray getTransport(const Request &request, HandlerContext &context)
{
    const EngineSettings &settings = context.engine.state.settings;
    ResponseWriter writer(request.name, context.session.security());
    writer.integer(u"value"_s, settings.transport).text(u"arg"_s, settings.transportArg);
    return writer.finish();
}

QByteArray setTransport(const Request &request, HandlerContext &context)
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
