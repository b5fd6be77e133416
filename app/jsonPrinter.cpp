#include "jsonPrinter.h"
#include "print.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <climits>
#include <cstdio>

namespace {

using L = QLatin1String;

QJsonObject typed(const char *type)
{
    QJsonObject object;
    object.insert(L("type"), L(type));
    return object;
}

// One complete line per call, flushed at once, so a reader on a pipe sees
// every report as soon as it is known.
void writeLine(QByteArray line)
{
    line += '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

// The decoder's metadata values keep their reader's type.
QJsonValue metadataValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::ULongLong:
        return countValue(value.toULongLong());
    case QMetaType::Double:
        return value.toDouble();
    default:
        return value.toString();
    }
}

} // namespace

QJsonValue countValue(qulonglong value)
{
    if (value <= qulonglong(LLONG_MAX))
        return qint64(value);
    return double(value);
}

JsonPrinter::JsonPrinter(const OutputTemplate &format) : format(format) {}

void JsonPrinter::write(const QJsonObject &object)
{
    if (format.isEmpty()) {
        writeLine(QJsonDocument(object).toJson(QJsonDocument::Compact));
        return;
    }
    // A status bar shows only rendered lines: failures keep their text form on
    // standard error, and a plain "OK" is no news.
    const QString type = object.value(L("type")).toString();
    if (type == L("error")) {
        print("error: %s", printable(object.value(L("message")).toString()).constData());
        return;
    }
    if (type == L("usage")) {
        print("%s", printable(object.value(L("message")).toString()).constData());
        return;
    }
    if (type == L("result") && object.value(L("result")).toString() == L("OK"))
        return;
    writeLine(format.render(object));
}

void JsonPrinter::engine(const QString &address, const QString &name, const QString &version)
{
    QJsonObject o = typed("engine");
    o.insert(L("address"), address);
    o.insert(L("name"), name);
    o.insert(L("version"), version);
    write(o);
}

void JsonPrinter::info(const QString &product, const QString &version, const QString &platform,
                       const QString &engine)
{
    QJsonObject o = typed("info");
    o.insert(L("product"), product);
    o.insert(L("version"), version);
    o.insert(L("platform"), platform);
    o.insert(L("engine"), engine);
    write(o);
}

void JsonPrinter::state(int state, int mode, int filter, int shaper, int rate, double volume,
                        uint activeMode, uint activeRate, bool invert, bool convolution,
                        int repeat, bool random, bool adaptive)
{
    QJsonObject o = typed("state");
    o.insert(L("state"), state);
    o.insert(L("mode"), mode);
    o.insert(L("filter"), filter);
    o.insert(L("shaper"), shaper);
    o.insert(L("rate"), rate);
    o.insert(L("volume"), volume);
    o.insert(L("active_mode"), qint64(activeMode));
    o.insert(L("active_rate"), qint64(activeRate));
    o.insert(L("invert"), invert);
    o.insert(L("convolution"), convolution);
    o.insert(L("repeat"), repeat);
    o.insert(L("random"), random);
    o.insert(L("adaptive"), adaptive);
    write(o);
}

void JsonPrinter::status(int state, uint track, const QString &trackId, int min, int sec,
                         double volume, uint clips, uint tracksTotal, uint trackSerial,
                         bool queued, double position, double length, int beginMin,
                         int beginSec, int remainMin, int remainSec, int totalMin, int totalSec,
                         long outputDelay, uint apod)
{
    flushStatus();
    QJsonObject o = typed("status");
    o.insert(L("state"), state);
    o.insert(L("track"), qint64(track));
    o.insert(L("track_id"), trackId);
    o.insert(L("min"), min);
    o.insert(L("sec"), sec);
    o.insert(L("volume"), volume);
    o.insert(L("clips"), qint64(clips));
    o.insert(L("tracks_total"), qint64(tracksTotal));
    o.insert(L("track_serial"), qint64(trackSerial));
    o.insert(L("queued"), queued);
    o.insert(L("position"), position);
    o.insert(L("length"), length);
    o.insert(L("begin_min"), beginMin);
    o.insert(L("begin_sec"), beginSec);
    o.insert(L("remain_min"), remainMin);
    o.insert(L("remain_sec"), remainSec);
    o.insert(L("total_min"), totalMin);
    o.insert(L("total_sec"), totalSec);
    o.insert(L("output_delay"), qint64(outputDelay));
    o.insert(L("apod"), qint64(apod));
    pendingStatus = o;
    statusPending = true;
}

void JsonPrinter::statusInfo(const QString &activeMode, const QString &activeFilter,
                             const QString &activeShaper, uint activeRate, uint activeBits,
                             uint activeChannels)
{
    // A document without the chain's attributes reads as empty text and
    // zeros, which is how an idle engine reports: no chain at all.
    if (!statusPending
        || (activeMode.isEmpty() && activeFilter.isEmpty() && activeShaper.isEmpty()
            && activeRate == 0 && activeBits == 0 && activeChannels == 0))
        return;
    QJsonObject active;
    active.insert(L("active_mode"), activeMode);
    active.insert(L("active_filter"), activeFilter);
    active.insert(L("active_shaper"), activeShaper);
    active.insert(L("active_rate"), qint64(activeRate));
    active.insert(L("active_bits"), qint64(activeBits));
    active.insert(L("active_channels"), qint64(activeChannels));
    pendingStatus.insert(L("active"), active);
}

void JsonPrinter::statusMetadata(const QVariantHash &metadata)
{
    if (!statusPending)
        return;
    QJsonObject object;
    for (auto i = metadata.cbegin(); i != metadata.cend(); ++i)
        object.insert(i.key(), metadataValue(i.value()));
    pendingStatus.insert(L("metadata"), object);
}

void JsonPrinter::flushStatus()
{
    if (!statusPending)
        return;
    statusPending = false;
    write(pendingStatus);
    pendingStatus = QJsonObject();
}

void JsonPrinter::volumeRange(double min, double max, bool enabled, bool adaptive)
{
    QJsonObject o = typed("volume_range");
    o.insert(L("min"), min);
    o.insert(L("max"), max);
    o.insert(L("enabled"), enabled);
    o.insert(L("adaptive"), adaptive);
    write(o);
}

void JsonPrinter::display(int value)
{
    QJsonObject o = typed("display");
    o.insert(L("value"), value);
    write(o);
}

void JsonPrinter::transport(int value, const QString &arg)
{
    QJsonObject o = typed("transport");
    o.insert(L("value"), value);
    o.insert(L("arg"), arg);
    write(o);
}

void JsonPrinter::listItem(const char *type, uint index, const QString &name, int value)
{
    QJsonObject o = typed(type);
    o.insert(L("index"), qint64(index));
    o.insert(L("name"), name);
    o.insert(L("value"), value);
    write(o);
}

void JsonPrinter::rate(uint index, uint rate)
{
    QJsonObject o = typed("rate");
    o.insert(L("index"), qint64(index));
    o.insert(L("rate"), qint64(rate));
    write(o);
}

void JsonPrinter::input(const QString &name)
{
    QJsonObject o = typed("input");
    o.insert(L("name"), name);
    write(o);
}

void JsonPrinter::matrixProfile(const QString &name)
{
    QJsonObject o = typed("matrix_profile");
    o.insert(L("name"), name);
    write(o);
}

void JsonPrinter::matrix(const QString &value)
{
    QJsonObject o = typed("matrix");
    o.insert(L("value"), value);
    write(o);
}

void JsonPrinter::directory(const QString &path, const QString &hash, uint rate, uint bits,
                            uint channels, uint bitrate, const QString &artist,
                            const QString &composer, const QString &performer,
                            const QString &album, const QString &genre, const QString &date,
                            const QString &cover)
{
    directoryPath = path;
    QJsonObject o = typed("directory");
    o.insert(L("path"), path);
    o.insert(L("hash"), hash);
    o.insert(L("rate"), qint64(rate));
    o.insert(L("bits"), qint64(bits));
    o.insert(L("channels"), qint64(channels));
    o.insert(L("bitrate"), qint64(bitrate));
    o.insert(L("artist"), artist);
    o.insert(L("composer"), composer);
    o.insert(L("performer"), performer);
    o.insert(L("album"), album);
    o.insert(L("genre"), genre);
    o.insert(L("date"), date);
    o.insert(L("cover"), cover);
    write(o);
}

void JsonPrinter::file(const QString &name, const QString &hash, const QString &song,
                       const QString &artist, const QString &composer, const QString &performer,
                       const QString &genre, const QString &date, double length, uint number,
                       const QString &cover)
{
    QJsonObject o = typed("file");
    o.insert(L("directory"), directoryPath);
    o.insert(L("name"), name);
    o.insert(L("hash"), hash);
    o.insert(L("song"), song);
    o.insert(L("artist"), artist);
    o.insert(L("composer"), composer);
    o.insert(L("performer"), performer);
    o.insert(L("genre"), genre);
    o.insert(L("date"), date);
    o.insert(L("length"), length);
    o.insert(L("number"), qint64(number));
    o.insert(L("cover"), cover);
    write(o);
}

void JsonPrinter::picture(const QString &mime, const QByteArray &bytes, const QString &savedAs)
{
    QJsonObject o = typed("picture");
    o.insert(L("mime"), mime);
    // No picture at all has no digest.
    if (bytes.isEmpty())
        o.insert(L("md5"), QJsonValue::Null);
    else
        o.insert(L("md5"), QString::fromLatin1(
                               QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
    o.insert(L("bytes"), qint64(bytes.size()));
    o.insert(L("file"), savedAs.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(savedAs));
    write(o);
}

void JsonPrinter::playlistItem(uint index, uint rate, uint bits, uint channels, uint bitrate,
                               const QString &uri, const QString &mime, const QString &artist,
                               const QString &composer, const QString &performer,
                               const QString &album, const QString &song, double length,
                               const QString &cover, int pictureBytes)
{
    QJsonObject o = typed("playlist_item");
    o.insert(L("index"), qint64(index));
    o.insert(L("rate"), qint64(rate));
    o.insert(L("bits"), qint64(bits));
    o.insert(L("channels"), qint64(channels));
    o.insert(L("bitrate"), qint64(bitrate));
    o.insert(L("uri"), uri);
    o.insert(L("mime"), mime);
    o.insert(L("artist"), artist);
    o.insert(L("composer"), composer);
    o.insert(L("performer"), performer);
    o.insert(L("album"), album);
    o.insert(L("song"), song);
    o.insert(L("length"), length);
    o.insert(L("cover"), cover);
    o.insert(L("picture_bytes"), pictureBytes);
    write(o);
}

void JsonPrinter::playlistBegin(const QString &name)
{
    playlistName = name;
    QJsonObject o = typed("playlist");
    o.insert(L("name"), name);
    write(o);
}

void JsonPrinter::track(const QString &type, const QString &uri, const QString &mimeType,
                        const QString &cover, double length, qulonglong frames, bool isFloat,
                        bool sdm, uint rate, uint bits, uint channels, uint bitrate,
                        double trackGain, double albumGain, const QString &artist,
                        const QString &composer, const QString &performer,
                        const QString &albumArtist, const QString &album, const QString &song,
                        const QString &genre, const QString &date)
{
    QJsonObject o = typed("track");
    o.insert(L("playlist"), playlistName);
    o.insert(L("track_type"), type);
    o.insert(L("uri"), uri);
    o.insert(L("mime_type"), mimeType);
    o.insert(L("cover"), cover);
    o.insert(L("length"), length);
    o.insert(L("frames"), countValue(frames));
    o.insert(L("float"), isFloat);
    o.insert(L("sdm"), sdm);
    o.insert(L("rate"), qint64(rate));
    o.insert(L("bits"), qint64(bits));
    o.insert(L("channels"), qint64(channels));
    o.insert(L("bitrate"), qint64(bitrate));
    o.insert(L("track_gain"), trackGain);
    o.insert(L("album_gain"), albumGain);
    o.insert(L("artist"), artist);
    o.insert(L("composer"), composer);
    o.insert(L("performer"), performer);
    o.insert(L("album_artist"), albumArtist);
    o.insert(L("album"), album);
    o.insert(L("song"), song);
    o.insert(L("genre"), genre);
    o.insert(L("date"), date);
    write(o);
}

void JsonPrinter::playlists(const QStringList &names)
{
    QJsonObject o = typed("playlists");
    o.insert(L("names"), QJsonArray::fromStringList(names));
    write(o);
}

void JsonPrinter::result(const QString &element, const QString &detail)
{
    QJsonObject o = typed("result");
    o.insert(L("element"), element);
    o.insert(L("result"), detail.isNull() ? L("OK") : L("Error"));
    o.insert(L("detail"), detail.isNull() ? QString(L("")) : detail);
    write(o);
}

void JsonPrinter::error(const QString &message)
{
    flushStatus();
    QJsonObject o = typed("error");
    o.insert(L("message"), message);
    write(o);
}

void JsonPrinter::usage(const QString &message)
{
    QJsonObject o = typed("usage");
    o.insert(L("message"), message);
    write(o);
}
