#include "jsonLine.h"

#include <QLocale>

#include <algorithm>
#include <charconv>

#include <climits>
#include <cmath>

namespace {

bool needsEscape(char c)
{
    return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
}

void appendEscaped(QByteArray &bytes, const QByteArray &utf8)
{
    static const char hex[] = "0123456789abcdef";
    for (const char c : utf8) {
        if (!needsEscape(c)) {
            bytes += c;
            continue;
        }
        switch (c) {
        case '"': bytes += "\\\""; break;
        case '\\': bytes += "\\\\"; break;
        case '\b': bytes += "\\b"; break;
        case '\f': bytes += "\\f"; break;
        case '\n': bytes += "\\n"; break;
        case '\r': bytes += "\\r"; break;
        case '\t': bytes += "\\t"; break;
        default:
            bytes += "\\u00";
            bytes += hex[(c >> 4) & 0xf];
            bytes += hex[c & 0xf];
        }
    }
}

template <typename Integer> void appendInteger(QByteArray &bytes, Integer value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    bytes.append(digits, result.ptr - digits);
}

} // namespace

JsonLine::JsonLine(const char *type)
{
    bytes.reserve(512);
    bytes += '{';
    text("type", QLatin1String(type));
}

void JsonLine::key(const char *name)
{
    if (!first)
        bytes += ',';
    first = false;
    bytes += '"';
    bytes += name; // keys are our own identifiers: nothing to escape
    bytes += "\":";
}

void JsonLine::key(const QString &name)
{
    if (!first)
        bytes += ',';
    first = false;
    quoted(name);
    bytes += ':';
}

void JsonLine::quoted(const QString &value)
{
    // Most values are plain ASCII with nothing to escape: narrowed straight
    // into the line, without a UTF-8 copy first.
    const char16_t *chars = reinterpret_cast<const char16_t *>(value.constData());
    const qsizetype count = value.size();
    const qsizetype start = bytes.size();
    bytes.resize(start + count + 2);
    char *out = bytes.data() + start;
    *out++ = '"';
    for (qsizetype i = 0; i < count; ++i) {
        const char16_t c = chars[i];
        if (c < 0x20 || c >= 0x80 || c == u'"' || c == u'\\') {
            bytes.truncate(start);
            const QByteArray utf8 = value.toUtf8();
            bytes += '"';
            appendEscaped(bytes, utf8);
            bytes += '"';
            return;
        }
        out[i] = char(c);
    }
    out[count] = '"';
}

JsonLine &JsonLine::text(const char *name, const QString &value)
{
    key(name);
    quoted(value);
    return *this;
}

JsonLine &JsonLine::integer(const char *name, qint64 value)
{
    key(name);
    appendInteger(bytes, value);
    return *this;
}

JsonLine &JsonLine::count(const char *name, qulonglong value)
{
    key(name);
    appendInteger(bytes, value);
    return *this;
}

JsonLine &JsonLine::number(const char *name, double value)
{
    key(name);
    if (std::isfinite(value))
        bytes += QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
    else
        bytes += "null";
    return *this;
}

JsonLine &JsonLine::flag(const char *name, bool value)
{
    key(name);
    bytes += value ? "true" : "false";
    return *this;
}

JsonLine &JsonLine::null(const char *name)
{
    key(name);
    bytes += "null";
    return *this;
}

JsonLine &JsonLine::strings(const char *name, const QStringList &values)
{
    key(name);
    bytes += '[';
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            bytes += ',';
        quoted(values.at(i));
    }
    bytes += ']';
    return *this;
}

JsonLine &JsonLine::variant(const QString &name, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        key(name);
        bytes += value.toBool() ? "true" : "false";
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        key(name);
        bytes += QByteArray::number(value.toLongLong());
        break;
    case QMetaType::ULongLong:
        key(name);
        bytes += QByteArray::number(value.toULongLong());
        break;
    case QMetaType::Double: {
        key(name);
        const double number = value.toDouble();
        if (std::isfinite(number))
            bytes += QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
        else
            bytes += "null";
        break;
    }
    default:
        key(name);
        quoted(value.toString());
    }
    return *this;
}

JsonLine &JsonLine::beginObject(const char *name)
{
    key(name);
    bytes += '{';
    first = true;
    return *this;
}

JsonLine &JsonLine::endObject()
{
    bytes += '}';
    first = false;
    return *this;
}
