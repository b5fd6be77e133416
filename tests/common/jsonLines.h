#ifndef JSONLINES_H
#define JSONLINES_H

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The objects of JSON Lines output; a line that is not one object fails with
// its text in error.
QList<QJsonObject> parseJsonLines(const QByteArray &output, QString *error);

// Every JSON line a test program sees is kept and checked against the
// output schema once, at its end.
namespace schemaCheck {

void keep(const QByteArray &output);
// Empty when every kept line is valid; "skip: ..." when no validator is
// installed; otherwise the validator's report.
QString validateKept();

} // namespace schemaCheck

#endif
