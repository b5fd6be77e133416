#include "request.h"

#include <cmath>

std::optional<int> Request::integer(QLatin1StringView attribute) const
{
    bool ok = false;
    const int number = attributes.value(attribute).toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return number;
}

std::optional<bool> Request::flag(QLatin1StringView attribute) const
{
    const std::optional<int> number = integer(attribute);
    if (!number || (*number != 0 && *number != 1))
        return std::nullopt;
    return *number == 1;
}

std::optional<double> Request::real(QLatin1StringView attribute) const
{
    bool ok = false;
    const double number = attributes.value(attribute).toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

QString Request::summary() const
{
    constexpr int shownValueLength = 60; // keeps one log line readable for long URIs
    QString line = name;
    for (const QXmlStreamAttribute &attribute : attributes) {
        QString value = attribute.value().toString();
        if (value.size() > shownValueLength)
            value = value.left(shownValueLength) + QStringLiteral("…");
        line += QStringLiteral(" %1=\"%2\"").arg(attribute.name().toString(), value);
    }
    if (!metadata.isEmpty())
        line += QStringLiteral(" +metadata(%1)").arg(metadata.size());
    if (!text.isEmpty())
        line += QStringLiteral(" +%1 characters").arg(text.size());
    return line;
}
