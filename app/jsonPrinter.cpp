#include "jsonPrinter.h"
#include "print.h"

#include <QCryptographicHash>
#include <QJsonDocument>

#include <cstdio>

namespace {

using L = QLatin1String;

// One complete line per call, flushed at once, so a reader on a pipe sees
// every report as soon as it is known.
void writeLine(QByteArray line, std::FILE *stream)
{
    line += '\n';
    writeOutput(stream, line.constData(), size_t(line.size()));
}

} // namespace

JsonPrinter::JsonPrinter(const OutputTemplate &format) : format(format) {}

void JsonPrinter::write(const JsonLine &line)
{
    if (format.isEmpty()) {
        writeLine(line.finished(), stream);
        return;
    }
    // Templates are for status bars, not for bulk: the line is read back.
    const QJsonObject object = QJsonDocument::fromJson(line.finished()).object();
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
    QByteArray rendered = format.render(object);
    if (collapsing) {
        if (rendered == lastRendered)
            return;
        lastRendered = rendered;
    }
    writeLine(std::move(rendered), stream);
}

void JsonPrinter::clearLine()
{
    if (format.isEmpty() || (lastRendered && lastRendered->isEmpty()))
        return;
    lastRendered = QByteArray("");
    writeLine(QByteArray(), stream);
}

void JsonPrinter::engine(const QString &address, const QString &name, const QString &version)
{
    JsonLine o("engine");
    o.text("address", address);
    o.text("name", name);
    o.text("version", version);
    write(o);
}

void JsonPrinter::info(const QString &product, const QString &version, const QString &platform,
                       const QString &engine)
{
    JsonLine o("info");
    o.text("product", product);
    o.text("version", version);
    o.text("platform", platform);
    o.text("engine", engine);
    write(o);
}

void JsonPrinter::state(int state, int mode, int filter, int shaper, int rate, double volume,
                        uint activeMode, uint activeRate, bool invert, bool convolution,
                        int repeat, bool random, bool adaptive)
{
    JsonLine o("state");
    o.integer("state", state);
    o.integer("mode", mode);
    o.integer("filter", filter);
    o.integer("shaper", shaper);
    o.integer("rate", rate);
    o.number("volume", volume);
    o.integer("active_mode", activeMode);
    o.integer("active_rate", activeRate);
    o.flag("invert", invert);
    o.flag("convolution", convolution);
    o.integer("repeat", repeat);
    o.flag("random", random);
    o.flag("adaptive", adaptive);
    write(o);
}

void JsonPrinter::status(int state, uint track, const QString &trackId, int min, int sec,
                         double volume, uint clips, uint tracksTotal, uint trackSerial,
                         bool queued, double position, double length, int beginMin,
                         int beginSec, int remainMin, int remainSec, int totalMin, int totalSec,
                         long outputDelay, uint apod)
{
    flushStatus();
    JsonLine o("status");
    o.integer("state", state);
    o.integer("track", track);
    o.text("track_id", trackId);
    o.integer("min", min);
    o.integer("sec", sec);
    o.number("volume", volume);
    o.integer("clips", clips);
    o.integer("tracks_total", tracksTotal);
    o.integer("track_serial", trackSerial);
    o.flag("queued", queued);
    o.number("position", position);
    o.number("length", length);
    o.integer("begin_min", beginMin);
    o.integer("begin_sec", beginSec);
    o.integer("remain_min", remainMin);
    o.integer("remain_sec", remainSec);
    o.integer("total_min", totalMin);
    o.integer("total_sec", totalSec);
    o.integer("output_delay", outputDelay);
    o.integer("apod", apod);
    pendingStatus = o;
}

void JsonPrinter::statusInfo(const QString &activeMode, const QString &activeFilter,
                             const QString &activeShaper, uint activeRate, uint activeBits,
                             uint activeChannels)
{
    // A document without the chain's attributes reads as empty text and
    // zeros, which is how an idle engine reports: no chain at all.
    if (!pendingStatus
        || (activeMode.isEmpty() && activeFilter.isEmpty() && activeShaper.isEmpty()
            && activeRate == 0 && activeBits == 0 && activeChannels == 0))
        return;
    pendingStatus->beginObject("active");
    pendingStatus->text("active_mode", activeMode);
    pendingStatus->text("active_filter", activeFilter);
    pendingStatus->text("active_shaper", activeShaper);
    pendingStatus->integer("active_rate", activeRate);
    pendingStatus->integer("active_bits", activeBits);
    pendingStatus->integer("active_channels", activeChannels);
    pendingStatus->endObject();
}

void JsonPrinter::statusMetadata(const QVariantHash &metadata)
{
    if (!pendingStatus)
        return;
    pendingStatus->beginObject("metadata");
    for (auto i = metadata.cbegin(); i != metadata.cend(); ++i)
        pendingStatus->variant(i.key(), i.value());
    pendingStatus->endObject();
}

void JsonPrinter::flushStatus()
{
    if (!pendingStatus)
        return;
    const JsonLine line = *pendingStatus;
    pendingStatus.reset();
    write(line);
}

void JsonPrinter::volumeRange(double min, double max, bool enabled, bool adaptive)
{
    JsonLine o("volume_range");
    o.number("min", min);
    o.number("max", max);
    o.flag("enabled", enabled);
    o.flag("adaptive", adaptive);
    write(o);
}

void JsonPrinter::display(int value)
{
    JsonLine o("display");
    o.integer("value", value);
    write(o);
}

void JsonPrinter::transport(int value, const QString &arg)
{
    JsonLine o("transport");
    o.integer("value", value);
    o.text("arg", arg);
    write(o);
}

void JsonPrinter::listItem(const char *type, uint index, const QString &name, int value)
{
    JsonLine o(type);
    o.integer("index", index);
    o.text("name", name);
    o.integer("value", value);
    write(o);
}

void JsonPrinter::rate(uint index, uint rate)
{
    JsonLine o("rate");
    o.integer("index", index);
    o.integer("rate", rate);
    write(o);
}

void JsonPrinter::input(const QString &name)
{
    JsonLine o("input");
    o.text("name", name);
    write(o);
}

void JsonPrinter::matrixProfile(const QString &name)
{
    JsonLine o("matrix_profile");
    o.text("name", name);
    write(o);
}

void JsonPrinter::matrix(const QString &value)
{
    JsonLine o("matrix");
    o.text("value", value);
    write(o);
}

void JsonPrinter::directory(const QString &path, const QString &hash, uint rate, uint bits,
                            uint channels, uint bitrate, const QString &artist,
                            const QString &composer, const QString &performer,
                            const QString &album, const QString &genre, const QString &date,
                            const QString &cover)
{
    directoryPath = path;
    JsonLine o("directory");
    o.text("path", path);
    o.text("hash", hash);
    o.integer("rate", rate);
    o.integer("bits", bits);
    o.integer("channels", channels);
    o.integer("bitrate", bitrate);
    o.text("artist", artist);
    o.text("composer", composer);
    o.text("performer", performer);
    o.text("album", album);
    o.text("genre", genre);
    o.text("date", date);
    o.text("cover", cover);
    write(o);
}

void JsonPrinter::file(const QString &name, const QString &hash, const QString &song,
                       const QString &artist, const QString &composer, const QString &performer,
                       const QString &genre, const QString &date, double length, uint number,
                       const QString &cover, const QString &path)
{
    JsonLine o("file");
    o.text("directory", directoryPath);
    o.text("name", name);
    if (!path.isNull())
        o.text("path", path);
    o.text("hash", hash);
    o.text("song", song);
    o.text("artist", artist);
    o.text("composer", composer);
    o.text("performer", performer);
    o.text("genre", genre);
    o.text("date", date);
    o.number("length", length);
    o.integer("number", number);
    o.text("cover", cover);
    write(o);
}

void JsonPrinter::picture(const QString &mime, const QByteArray &bytes, const QString &savedAs)
{
    JsonLine o("picture");
    o.text("mime", mime);
    // No picture at all has no digest.
    if (bytes.isEmpty())
        o.null("md5");
    else
        o.text("md5", QString::fromLatin1(
                               QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
    o.integer("bytes", bytes.size());
    if (savedAs.isNull())
        o.null("file");
    else
        o.text("file", savedAs);
    write(o);
}

void JsonPrinter::playlistItem(uint index, uint rate, uint bits, uint channels, uint bitrate,
                               const QString &uri, const QString &mime, const QString &artist,
                               const QString &composer, const QString &performer,
                               const QString &album, const QString &song, double length,
                               const QString &cover, int pictureBytes)
{
    JsonLine o("playlist_item");
    o.integer("index", index);
    o.integer("rate", rate);
    o.integer("bits", bits);
    o.integer("channels", channels);
    o.integer("bitrate", bitrate);
    o.text("uri", uri);
    o.text("mime", mime);
    o.text("artist", artist);
    o.text("composer", composer);
    o.text("performer", performer);
    o.text("album", album);
    o.text("song", song);
    o.number("length", length);
    o.text("cover", cover);
    o.integer("picture_bytes", pictureBytes);
    write(o);
}

void JsonPrinter::playlistBegin(const QString &name)
{
    playlistName = name;
    JsonLine o("playlist");
    o.text("name", name);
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
    JsonLine o("track");
    o.text("playlist", playlistName);
    o.text("track_type", type);
    o.text("uri", uri);
    o.text("mime_type", mimeType);
    o.text("cover", cover);
    o.number("length", length);
    o.count("frames", frames);
    o.flag("float", isFloat);
    o.flag("sdm", sdm);
    o.integer("rate", rate);
    o.integer("bits", bits);
    o.integer("channels", channels);
    o.integer("bitrate", bitrate);
    o.number("track_gain", trackGain);
    o.number("album_gain", albumGain);
    o.text("artist", artist);
    o.text("composer", composer);
    o.text("performer", performer);
    o.text("album_artist", albumArtist);
    o.text("album", album);
    o.text("song", song);
    o.text("genre", genre);
    o.text("date", date);
    write(o);
}

void JsonPrinter::playlists(const QStringList &names)
{
    JsonLine o("playlists");
    o.strings("names", names);
    write(o);
}

void JsonPrinter::result(const QString &element, const QString &detail)
{
    JsonLine o("result");
    o.text("element", element);
    o.text("result", detail.isNull() ? QStringLiteral("OK") : QStringLiteral("Error"));
    o.text("detail", detail.isNull() ? QString() : detail);
    write(o);
}

void JsonPrinter::error(const QString &message)
{
    flushStatus();
    JsonLine o("error");
    o.text("message", message);
    write(o);
}

void JsonPrinter::warning(const QString &message)
{
    JsonLine o("warning");
    o.text("message", message);
    write(o);
}

void JsonPrinter::usage(const QString &message)
{
    JsonLine o("usage");
    o.text("message", message);
    write(o);
}
