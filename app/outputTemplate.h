#ifndef OUTPUTTEMPLATE_H
#define OUTPUTTEMPLATE_H

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// A line template of --format: literal text with {field}, {a.b} (a nested
// field), {field:time} (seconds as m:ss), {field:name} (a state's name),
// {a|b|"text"} (the first that renders non-empty), and {{ and }} for braces.
class OutputTemplate
{
public:
    // Reads the template; returns false and an error text when it is malformed.
    bool parse(const QString &text, QString *error);
    bool isEmpty() const { return !parsed; }

    // The rendered line as UTF-8, without line feed. A field the object does
    // not have renders empty; text values are escaped like the text lines, so
    // nothing breaks the line.
    QByteArray render(const QJsonObject &object) const;

private:
    enum class Conversion { None, Time, Name };
    // One choice of a placeholder: a field with its conversion, or quoted text.
    struct Choice
    {
        QStringList path;   // empty for quoted text
        Conversion conversion = Conversion::None;
        QString text;
    };
    struct Part
    {
        QString literal;        // used when there are no choices
        QList<Choice> choices;
    };
    bool parsePlaceholder(const QString &inside, QString *error);
    QList<Part> parts;
    bool parsed = false;
};

#endif
