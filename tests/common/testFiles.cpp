#include "testFiles.h"

#include <QCryptographicHash>
#include <QDataStream>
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

bool makeProvisionedKeys(const QString &keys, const QString &config)
{
    return makeEngineKeys(keys) && provisionClientKeys(keys, config + QStringLiteral("/enginectl"));
}

QByteArray plainWave(int rate, int channels, int seconds)
{
    const quint32 blockAlign = quint32(channels) * 2;
    const quint32 dataBytes = quint32(seconds) * quint32(rate) * blockAlign;
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(channels) << quint32(rate)
        << quint32(rate) * blockAlign << quint16(blockAlign) << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    data.append(QByteArray(int(dataBytes), '\0'));
    return data;
}
