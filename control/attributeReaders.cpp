#include "attributeReaders.h"
#include "clControlInterface.h"
#include "entities.h"

#include <QXmlStreamAttributes>

#include <cmath>

namespace attr {

QString text(const QXmlStreamAttributes &attributes, QLatin1String name)
{
    return attributes.value(name).toString();
}

QString unescapedText(const QXmlStreamAttributes &attributes, QLatin1String name)
{
    return clControlInterface::unescapeEntities(text(attributes, name));
}

int toInt(const QXmlStreamAttributes &attributes, QLatin1String name)
{
    return attributes.value(name).toInt(nullptr, 10);
}

uint toUInt(const QXmlStreamAttributes &attributes, QLatin1String name)
{
    return attributes.value(name).toUInt(nullptr, 10);
}

long toLong(const QXmlStreamAttributes &attributes, QLatin1String name)
{
    return attributes.value(name).toLong(nullptr, 10);
}

qulonglong toULongLong(const QXmlStreamAttributes &attributes, QLatin1String name)
{
    return attributes.value(name).toULongLong(nullptr, 10);
}

double toDouble(const QXmlStreamAttributes &attributes, QLatin1String name)
{
    // Infinities, NaN and overflowing exponents have no place in a report
    // (JSON has no form for them): they fall back like any malformed value.
    bool ok = false;
    const double value = attributes.value(name).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

bool flag(const QXmlStreamAttributes &attributes, QLatin1String name)
{
    return toUInt(attributes, name) != 0;
}

bool signedFlag(const QXmlStreamAttributes &attributes, QLatin1String name)
{
    return toInt(attributes, name) != 0;
}

QByteArray base64Bytes(const QXmlStreamAttributes &attributes, QLatin1String name)
{
    return QByteArray::fromBase64(text(attributes, name).toUtf8());
}

} // namespace attr

QString clControlInterface::unescapeEntities(const QString &text)
{
    return protocol::unescapeEntities(text);
}
