#include "jsonLines.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QProcess>

QList<QJsonObject> parseJsonLines(const QByteArray &output, QString *error)
{
    QList<QJsonObject> objects;
    for (const QByteArray &line : output.split('\n')) {
        if (line.isEmpty())
            continue;
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
        if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
            *error = QStringLiteral("not one JSON object: ") + QString::fromUtf8(line);
            return objects;
        }
        objects.append(document.object());
    }
    return objects;
}

namespace schemaCheck {

namespace {
QByteArray kept;
} // namespace

void keep(const QByteArray &output)
{
    kept += output;
    if (!kept.isEmpty() && !kept.endsWith('\n'))
        kept += '\n';
}

QString validateKept()
{
    if (kept.isEmpty())
        return QStringLiteral("no JSON line was kept");
    QProcess validator;
    validator.start(QStringLiteral("python3"),
                    {QStringLiteral(VALIDATOR_PATH), QStringLiteral(SCHEMA_PATH)});
    if (!validator.waitForStarted())
        return QStringLiteral("skip: python3 is not installed");
    validator.write(kept);
    validator.closeWriteChannel();
    validator.waitForFinished(60000);
    const QString report = QString::fromUtf8(validator.readAllStandardOutput()
                                             + validator.readAllStandardError());
    if (validator.exitStatus() == QProcess::NormalExit && validator.exitCode() == 77)
        return QStringLiteral("skip: ") + report.trimmed();
    if (validator.exitStatus() != QProcess::NormalExit || validator.exitCode() != 0)
        return report.isEmpty() ? QStringLiteral("the validator failed") : report;
    return QString();
}

} // namespace schemaCheck
