#include "outputTemplate.h"
#include "print.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

QByteArray shortestNumber(double value)
{
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

// Whole seconds as m:ss; the sign stays in front. Beyond what a 64-bit count
// of seconds holds the value is clamped, never converted undefined.
QByteArray minutesAndSeconds(double seconds)
{
    if (!std::isfinite(seconds))
        return QByteArray();
    constexpr double largestWholeSeconds = 9223372036854774784.0; // below 2^63
    const bool negative = seconds < 0;
    const qint64 whole = qint64(std::min(std::floor(std::fabs(seconds)), largestWholeSeconds));
    QByteArray text = negative ? "-" : "";
    text += QByteArray::number(whole / 60) + ':';
    const qint64 rest = whole % 60;
    if (rest < 10)
        text += '0';
    return text + QByteArray::number(rest);
}

// The engine's states by the words a status bar shows.
QByteArray stateName(const QJsonValue &value)
{
    static const char *const names[] = {"stopped", "paused", "playing"};
    if (value.isDouble()) {
        const double state = value.toDouble();
        if (state == 0 || state == 1 || state == 2)
            return names[int(state)];
    }
    return QByteArray();
}

QByteArray renderValue(const QJsonValue &value, bool time = false)
{
    if (time)
        return value.isDouble() ? minutesAndSeconds(value.toDouble()) : QByteArray();
    switch (value.type()) {
    case QJsonValue::String:
        return printable(value.toString());
    case QJsonValue::Double: {
        const double number = value.toDouble();
        if (number == std::floor(number) && std::fabs(number) < 1e15)
            return QByteArray::number(qint64(number));
        return shortestNumber(number);
    }
    case QJsonValue::Bool:
        return value.toBool() ? "true" : "false";
    case QJsonValue::Array: {
        QByteArray joined;
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (i > 0)
                joined += ", ";
            joined += renderValue(array.at(i), false);
        }
        return joined;
    }
    case QJsonValue::Object:
        return printable(QString::fromUtf8(
            QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact)));
    default:
        return QByteArray();
    }
}

} // namespace

bool OutputTemplate::parse(const QString &text, QString *error)
{
    parts.clear();
    parsed = true;
    QString literal;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool doubled = i + 1 < text.size() && text.at(i + 1) == c;
        if (c == QLatin1Char('}')) {
            if (!doubled) {
                *error = QStringLiteral("--format: '}' without '{' (write }} for a brace)");
                return false;
            }
            literal += c;
            ++i;
            continue;
        }
        if (c != QLatin1Char('{')) {
            literal += c;
            continue;
        }
        if (doubled) {
            literal += c;
            ++i;
            continue;
        }
        // The placeholder ends at the first '}' outside quoted text.
        qsizetype close = i + 1;
        bool quoted = false;
        while (close < text.size() && (quoted || text.at(close) != QLatin1Char('}'))) {
            if (text.at(close) == QLatin1Char('"'))
                quoted = !quoted;
            ++close;
        }
        if (close == text.size()) {
            *error = quoted ? QStringLiteral("--format: '\"' without '\"' in '%1'").arg(text.mid(i))
                            : QStringLiteral("--format: '{' without '}' (write {{ for a brace)");
            return false;
        }
        if (!literal.isEmpty())
            parts.append({literal, {}});
        literal.clear();
        if (!parsePlaceholder(text.mid(i + 1, close - i - 1), error))
            return false;
        i = close;
    }
    if (!literal.isEmpty())
        parts.append({literal, {}});
    return true;
}

bool OutputTemplate::parsePlaceholder(const QString &inside, QString *error)
{
    Part part;
    // Choices are split at '|' outside quoted text.
    QStringList alternatives(QString{});
    bool quoted = false;
    for (const QChar c : inside) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c == QLatin1Char('|') && !quoted)
            alternatives.append(QString());
        else
            alternatives.last() += c;
    }
    for (QString field : alternatives) {
        Choice choice;
        if (field.size() >= 2 && field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"'))) {
            choice.text = field.mid(1, field.size() - 2);
            part.choices.append(choice);
            continue;
        }
        const qsizetype colon = field.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            const QString conversion = field.mid(colon + 1);
            if (conversion == QLatin1String("time"))
                choice.conversion = Conversion::Time;
            else if (conversion == QLatin1String("name"))
                choice.conversion = Conversion::Name;
            else {
                *error = QStringLiteral("--format: unknown conversion '%1' (only :time and :name)")
                             .arg(conversion);
                return false;
            }
            field.truncate(colon);
        }
        choice.path = field.split(QLatin1Char('.'));
        if (field.isEmpty() || choice.path.contains(QString()) || field.contains(QLatin1Char('{'))
            || field.contains(QLatin1Char('"'))) {
            *error = QStringLiteral("--format: '{%1}' names no field").arg(inside);
            return false;
        }
        part.choices.append(choice);
    }
    parts.append(part);
    return true;
}

QByteArray OutputTemplate::render(const QJsonObject &object) const
{
    QByteArray line;
    for (const Part &part : parts) {
        if (part.choices.isEmpty()) {
            line += printable(part.literal);
            continue;
        }
        for (const Choice &choice : part.choices) {
            if (choice.path.isEmpty()) {
                line += printable(choice.text);
                break;
            }
            QJsonValue value = object.value(choice.path.first());
            for (qsizetype i = 1; i < choice.path.size(); ++i)
                value = value.isObject() ? value.toObject().value(choice.path.at(i))
                                         : QJsonValue(QJsonValue::Undefined);
            QByteArray shown;
            if (choice.conversion == Conversion::Name)
                shown = stateName(value);
            if (shown.isEmpty())
                shown = renderValue(value, choice.conversion == Conversion::Time);
            if (!shown.isEmpty()) {
                line += shown;
                break;
            }
        }
    }
    return line;
}
