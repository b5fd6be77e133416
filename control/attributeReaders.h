#ifndef ATTRIBUTEREADERS_H
#define ATTRIBUTEREADERS_H

#include <QByteArray>
#include <QLatin1String>
#include <QString>

class QXmlStreamAttributes;

// Converters from response attributes to signal arguments. A missing or
// malformed value is never an error: each falls back to empty, 0, 0.0 or false.
namespace attr {

QString text(const QXmlStreamAttributes &attributes, QLatin1String name);
QString unescapedText(const QXmlStreamAttributes &attributes, QLatin1String name);
int toInt(const QXmlStreamAttributes &attributes, QLatin1String name);
uint toUInt(const QXmlStreamAttributes &attributes, QLatin1String name);
long toLong(const QXmlStreamAttributes &attributes, QLatin1String name);
qulonglong toULongLong(const QXmlStreamAttributes &attributes, QLatin1String name);
double toDouble(const QXmlStreamAttributes &attributes, QLatin1String name);
// Read as unsigned first, so a negative value is false.
bool flag(const QXmlStreamAttributes &attributes, QLatin1String name);
// Read as signed, so a negative value is true.
bool signedFlag(const QXmlStreamAttributes &attributes, QLatin1String name);
QByteArray base64Bytes(const QXmlStreamAttributes &attributes, QLatin1String name);

} // namespace attr

#endif
