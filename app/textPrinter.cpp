// The text form of every report: the lines enginectl has always printed.
// Fields a line does not show (a status's chain and track, a file's
// directory) are in the report all the same.
#include "textPrinter.h"
#include "print.h"

#include <QCryptographicHash>

namespace {

QByteArray p(const QString &text)
{
    return printable(text);
}

void line(const EngineReport &r)
{
    print("[%s] '%s' - %s", p(r.address).constData(), p(r.name).constData(),
          p(r.version).constData());
}

void line(const InfoReport &r)
{
    print("%s/%s/%s/%s", p(r.product).constData(), p(r.version).constData(),
          p(r.platform).constData(), p(r.engine).constData());
}

void line(const StateReport &r)
{
    print("state: %d %d:(%d, %d, %d) %f %u:%u %u %u %d %u %u", r.state, r.mode, r.filter,
          r.shaper, r.rate, r.volume, r.activeMode, r.activeRate, uint(r.invert),
          uint(r.convolution), r.repeat, uint(r.random), uint(r.adaptive));
}

void line(const StatusReport &r)
{
    print("status: %d %u/%u %d:%d %f %u/%u %f/%f %d:%d/%d:%d/%d:%d {%c} (%ld)", r.state, r.track,
          r.tracksTotal, r.min, r.sec, r.volume, r.clips, r.apod, r.position, r.length,
          r.beginMin, r.beginSec, r.remainMin, r.remainSec, r.totalMin, r.totalSec,
          r.queued ? 'q' : 'n', r.outputDelay);
}

void line(const VolumeRangeReport &r)
{
    print("volume range: %f %f (%d) ~%d", r.min, r.max, int(r.enabled), int(r.adaptive));
}

void line(const DisplayReport &r)
{
    print("display: %d", r.value);
}

void line(const TransportReport &r)
{
    print("transport: %d \"%s\"", r.value, p(r.arg).constData());
}

void line(const DirectoryReport &r)
{
    print("directory %s [%s]:\n\t%s/%s/%s/%s/%s/%s (%u/%u/%u/%u) \"%s\"", p(r.path).constData(),
          p(r.hash).constData(), p(r.artist).constData(), p(r.composer).constData(),
          p(r.performer).constData(), p(r.album).constData(), p(r.genre).constData(),
          p(r.date).constData(), r.rate, r.bits, r.channels, r.bitrate, p(r.cover).constData());
}

void line(const FileReport &r)
{
    print("\tfile \"%s\" [%s] (%u):\n\t\t%s/%s/%s/%s/%s/%s (%f) \"%s\"", p(r.name).constData(),
          p(r.hash).constData(), r.number, p(r.song).constData(), p(r.artist).constData(),
          p(r.composer).constData(), p(r.performer).constData(), p(r.genre).constData(),
          p(r.date).constData(), r.length, p(r.cover).constData());
}

void line(const PictureReport &r)
{
    if (r.bytes.isEmpty()) {
        print("no picture");
        return;
    }
    const QByteArray digest = QCryptographicHash::hash(r.bytes, QCryptographicHash::Md5).toHex();
    print("picture: %s [%s]", p(r.mime).constData(), digest.constData());
}

void line(const PlaylistItemReport &r)
{
    print("[%u] (%u/%u/%u/%u) %s {%s}\n\t%s/%s/%s/%s/%s %.3f (%d) \"%s\"", r.index, r.rate, r.bits,
          r.channels, r.bitrate, p(r.uri).constData(), p(r.mime).constData(),
          p(r.artist).constData(), p(r.composer).constData(), p(r.performer).constData(),
          p(r.album).constData(), p(r.song).constData(), r.length, int(r.picture.size()),
          p(r.cover).constData());
}

void line(const PlaylistReport &r)
{
    print("%s:", p(r.name).constData());
}

void line(const TrackReport &r)
{
    print("\t[%s] \"%s\" %s %s %f %llu %d %d %u/%u/%u/%u %f/%f %s/%s/%s/%s %s/%s %s %s",
          p(r.trackType).constData(), p(r.uri).constData(), p(r.mimeType).constData(),
          p(r.cover).constData(), r.length, r.frames, int(r.isFloat), int(r.sdm), r.rate, r.bits,
          r.channels, r.bitrate, r.trackGain, r.albumGain, p(r.artist).constData(),
          p(r.composer).constData(), p(r.performer).constData(), p(r.albumArtist).constData(),
          p(r.album).constData(), p(r.song).constData(), p(r.genre).constData(),
          p(r.date).constData());
}

void line(const PlaylistsReport &r)
{
    for (const QString &name : r.names)
        print("%s", p(name).constData());
}

void line(const MatrixProfileReport &r)
{
    print("%s", p(r.name).constData());
}

void line(const MatrixReport &r)
{
    print("%s", p(r.value).constData());
}

template <SettingList List> void line(const SettingReport<List> &r)
{
    print("[%u] \"%s\" %d", r.index, p(r.name).constData(), r.value);
}

void line(const RateReport &r)
{
    print("[%u] %u", r.index, r.rate);
}

void line(const InputReport &r)
{
    print("input: %s", p(r.name).constData());
}

// "OK" is no news; a refusal without a reason is still named.
void line(const ResultReport &r)
{
    if (!r.detail.isEmpty())
        print("%s: %s", p(r.element).constData(), p(r.detail).constData());
    else if (!r.ok())
        print("%s: refused", p(r.element).constData());
}

void line(const ErrorReport &r)
{
    print("error: %s", p(r.message).constData());
}

void line(const WarningReport &r)
{
    print("%s", p(r.message).constData());
}

void line(const UsageReport &r)
{
    print("%s", p(r.message).constData());
}

} // namespace

void TextPrinter::print(const Report &report)
{
    if (!enginePrefix.isEmpty()) {
        const LinePrefix prefix(enginePrefix);
        std::visit([](const auto &r) { line(r); }, report);
        return;
    }
    std::visit([](const auto &r) { line(r); }, report);
}
