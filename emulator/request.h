#ifndef EMULATOR_REQUEST_H
#define EMULATOR_REQUEST_H

#include <QList>
#include <QPair>
#include <QString>
#include <QXmlStreamAttributes>

#include <optional>

// One parsed request document: the root element's name and attributes, the
// attributes of an optional `metadata` child, and the root's character data.
struct Request
{
    QString name;
    QXmlStreamAttributes attributes;
    QList<QPair<QString, QString>> metadata;
    QString text;

    bool has(QLatin1StringView attribute) const { return attributes.hasAttribute(attribute); }
    QString value(QLatin1StringView attribute) const
    {
        return attributes.value(attribute).toString();
    }

    // Strict readers: an absent or malformed value gives no value, and the
    // handler answers "Error" (the client always writes every attribute).
    std::optional<int> integer(QLatin1StringView attribute) const;
    std::optional<bool> flag(QLatin1StringView attribute) const;
    std::optional<double> real(QLatin1StringView attribute) const;

    // One line for the --verbose log: the name and the attributes as received.
    QString summary() const;
};

#endif
