#include "track.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

namespace {

constexpr double defaultLengthSeconds = 240.0; // a plausible song for unknown files

const QHash<QString, QString> &mimeByExtension()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("flac"), QStringLiteral("audio/flac")},
        {QStringLiteral("wav"), QStringLiteral("audio/wav")},
        {QStringLiteral("aif"), QStringLiteral("audio/aiff")},
        {QStringLiteral("aiff"), QStringLiteral("audio/aiff")},
        {QStringLiteral("aifc"), QStringLiteral("audio/aiff")},
        {QStringLiteral("mp3"), QStringLiteral("audio/mpeg")},
        {QStringLiteral("ogg"), QStringLiteral("audio/ogg")},
        {QStringLiteral("oga"), QStringLiteral("audio/ogg")},
        {QStringLiteral("opus"), QStringLiteral("audio/opus")},
        {QStringLiteral("spx"), QStringLiteral("audio/ogg")},
        {QStringLiteral("m4a"), QStringLiteral("audio/mp4")},
        {QStringLiteral("aac"), QStringLiteral("audio/aac")},
        {QStringLiteral("wv"), QStringLiteral("audio/x-wavpack")},
        {QStringLiteral("ape"), QStringLiteral("audio/x-ape")},
        {QStringLiteral("mpc"), QStringLiteral("audio/x-musepack")},
        {QStringLiteral("tta"), QStringLiteral("audio/x-tta")},
        {QStringLiteral("wma"), QStringLiteral("audio/x-ms-wma")},
        {QStringLiteral("dsf"), QStringLiteral("audio/x-dsf")},
        {QStringLiteral("dff"), QStringLiteral("audio/x-dff")},
    };
    return table;
}

} // namespace

bool isUriTooLong(const QString &uri)
{
    // A character takes at most three bytes in UTF-8 (a surrogate pair four).
    if (uri.size() * 3 <= maxUriBytes)
        return false;
    return uri.size() > maxUriBytes || uri.toUtf8().size() > maxUriBytes;
}

qsizetype Track::textBytes() const
{
    const qsizetype characters = uri.size() + name.size() + mime.size() + artist.size()
                                 + composer.size() + performer.size() + albumArtist.size()
                                 + album.size() + song.size() + genre.size() + date.size()
                                 + cover.size() + pictureType.size();
    return characters * qsizetype(sizeof(QChar));
}

QString Track::id() const
{
    return QString::fromLatin1(
        QCryptographicHash::hash(uri.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString Track::type() const
{
    if (uri.startsWith(QLatin1String("http:")) || uri.startsWith(QLatin1String("https:")))
        return QStringLiteral("stream");
    if (uri.startsWith(QLatin1String("audio:")) || uri.startsWith(QLatin1String("cdda:")))
        return QStringLiteral("audio");
    return QStringLiteral("file");
}

qulonglong Track::frames() const
{
    return qulonglong(length * rate);
}

QString mimeForName(const QString &name)
{
    return mimeByExtension().value(QFileInfo(name).suffix().toLower());
}

bool isAudioFileName(const QString &name)
{
    return mimeByExtension().contains(QFileInfo(name).suffix().toLower());
}

uint bitrateFor(const QString &mime, uint rate, uint bits, uint channels)
{
    if (mime == QLatin1String("audio/mpeg") || mime == QLatin1String("audio/aac")
        || mime == QLatin1String("audio/mp4"))
        return 320;
    if (mime == QLatin1String("audio/ogg") || mime == QLatin1String("audio/opus"))
        return 256;
    const uint pcm = rate * bits * channels / 1000;
    if (mime == QLatin1String("audio/flac") || mime == QLatin1String("audio/x-wavpack")
        || mime == QLatin1String("audio/x-ape"))
        return pcm * 6 / 10; // lossless compression keeps roughly this share
    return pcm;
}

Track trackForUri(const QString &uri)
{
    Track track;
    track.uri = uri;
    const bool stream = uri.startsWith(QLatin1String("http:")) || uri.startsWith(QLatin1String("https:"));
    const QUrl url(uri);
    QString name = url.isValid() && !url.scheme().isEmpty() && url.scheme().size() > 1
                       ? QUrl::fromPercentEncoding(url.path().toUtf8())
                       : uri;
    name = QFileInfo(name).fileName();
    track.name = name;
    track.mime = mimeForName(name);
    if (track.mime.isEmpty())
        track.mime = stream ? QStringLiteral("audio/mpeg") : QStringLiteral("audio/flac");
    track.song = name.isEmpty() ? uri : QFileInfo(name).completeBaseName();
    track.length = stream ? 0.0 : defaultLengthSeconds;
    track.bitrate = bitrateFor(track.mime, track.rate, track.bits, track.channels);
    return track;
}
