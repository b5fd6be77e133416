#include "outputTemplate.h"
#include "print.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLocale>

#include <cmath>

namespace {

QByteArray shortestNumber(double value)
{
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

// Whole seconds as m:ss; the sign stays in front.
QByteArray minutesAndSeconds(double seconds)
{
    if (!std::isfinite(seconds))
        return QByteArray();
    const bool negative = seconds < 0;
    const qint64 whole = qint64(std::floor(std::fabs(seconds)));
    QByteArray text = negative ? "-" : "";
    text += QByteArray::number(whole / 60) + ':';
    const qint64 rest = whole % 60;
    if (rest < 10)
        text += '0';
    return text + QByteArray::number(rest);
}

QByteArray renderValue(const QJsonValue &value, bool time)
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
        const qsizetype close = text.indexOf(QLatin1Char('}'), i + 1);
        if (close < 0) {
            *error = QStringLiteral("--format: '{' without '}' (write {{ for a brace)");
            return false;
        }
        QString field = text.mid(i + 1, close - i - 1);
        Part part;
        const qsizetype colon = field.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            const QString conversion = field.mid(colon + 1);
            if (conversion != QLatin1String("time")) {
                *error = QStringLiteral("--format: unknown conversion '%1' (only :time)")
                             .arg(conversion);
                return false;
            }
            part.time = true;
            field.truncate(colon);
        }
        part.path = field.split(QLatin1Char('.'));
        if (field.isEmpty() || part.path.contains(QString()) || field.contains(QLatin1Char('{'))) {
            *error = QStringLiteral("--format: '{%1}' names no field").arg(text.mid(i + 1, close - i - 1));
            return false;
        }
        if (!literal.isEmpty())
            parts.append({literal, {}, false});
        literal.clear();
        parts.append(part);
        i = close;
    }
    if (!literal.isEmpty())
        parts.append({literal, {}, false});
    return true;
}

QByteArray OutputTemplate::render(const QJsonObject &object) const
{
    QByteArray line;
    for (const Part &part : parts) {
        if (part.path.isEmpty()) {
            line += printable(part.literal);
            continue;
        }
        QJsonValue value = object.value(part.path.first());
        for (qsizetype i = 1; i < part.path.size(); ++i)
            value = value.isObject() ? value.toObject().value(part.path.at(i))
                                     : QJsonValue(QJsonValue::Undefined);
        line += renderValue(value, part.time);
    }
    return line;
}
