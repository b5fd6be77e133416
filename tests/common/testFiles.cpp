#include "testFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString md5Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

bool makeEngineKeys(const QString &keys)
{
    QProcess keygen;
    keygen.start(QStringLiteral(EMULATOR_PATH), {QStringLiteral("--keygen"), keys});
    return keygen.waitForFinished() && keygen.exitStatus() == QProcess::NormalExit
        && keygen.exitCode() == 0;
}

bool provisionClientKeys(const QString &keys, const QString &folder)
{
    return QDir().mkpath(folder)
        && QFile::copy(keys + QStringLiteral("/server.pub"), folder + QStringLiteral("/server.pub"))
        && QFile::copy(keys + QStringLiteral("/client.key"), folder + QStringLiteral("/client.key"));
}
