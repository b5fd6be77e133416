#include "statusReport.h"

#include "engine.h"
#include "responseWriter.h"
#include "settingsCatalog.h"

#include <cmath>

namespace {

constexpr uint sdmRate = 2822400;   // the SDM output runs at 64 × 44.1 kHz
constexpr uint pcmOutputBits = 24;
constexpr int outputDelaySamples = 4096; // a plausible buffer between engine and DAC
constexpr int sdmModeIndex = 2;          // catalog::modes(): "SDM (DSD)"
constexpr int sourceModeIndex = 0;       // catalog::modes(): "[source]"

void writeMinSec(ResponseWriter &writer, const QString &prefix, double seconds)
{
    const int whole = int(std::floor(std::max(0.0, seconds)));
    writer.integer(prefix + QStringLiteral("min"), whole / 60)
        .integer(prefix + QStringLiteral("sec"), whole % 60);
}

void writeMetadata(ResponseWriter &writer, const Track &track)
{
    writer.startElement(QStringLiteral("metadata"));
    writer.uri(track.uri)
        .text(QStringLiteral("mime"), track.mime)
        .text(QStringLiteral("artist"), track.artist)
        .text(QStringLiteral("composer"), track.composer)
        .text(QStringLiteral("performer"), track.performer)
        .text(QStringLiteral("album"), track.album)
        .text(QStringLiteral("song"), track.song)
        .text(QStringLiteral("genre"), track.genre)
        .text(QStringLiteral("date"), track.date)
        .text(QStringLiteral("albumartist"), track.albumArtist)
        .text(QStringLiteral("track_id"), track.id())
        .integer(QStringLiteral("samplerate"), track.rate)
        .integer(QStringLiteral("bits"), track.bits)
        .integer(QStringLiteral("channels"), track.channels)
        .flag(QStringLiteral("float"), track.isFloat)
        .flag(QStringLiteral("sdm"), track.sdm)
        .integer(QStringLiteral("bitrate"), track.bitrate)
        .integer(QStringLiteral("features"), 0)
        .integer(QStringLiteral("extrainfo"), 0)
        .real(QStringLiteral("gain"), track.trackGain);
    writer.endElement();
}

} // namespace

ActiveFormat activeFormat(const Engine &engine)
{
    const EngineState &state = engine.state;
    const Track *track = state.currentTrack();
    if (state.transport() == Transport::Stopped || !track)
        return {};
    ActiveFormat format;
    format.channels = track->channels;
    if (state.settings.mode == sdmModeIndex
        || (state.settings.mode == sourceModeIndex && track->sdm)) {
        format.mode = 1;
        format.rate = sdmRate;
        format.bits = 1;
    } else {
        const uint chosen = catalog::rates().value(state.settings.rate);
        format.rate = chosen ? chosen : track->rate;
        format.bits = pcmOutputBits;
    }
    return format;
}

QByteArray statusDocument(Engine &engine, ResponseSecurity security)
{
    EngineState &state = engine.state;
    state.update();
    const Track *track = state.currentTrack();
    const double length = track ? track->length : 0.0;
    const double position = state.transport() == Transport::Stopped ? 0.0 : state.position();
    const ActiveFormat format = activeFormat(engine);
    const EngineSettings &settings = state.settings;
    const QString modeName = format.mode ? QStringLiteral("SDM") : QStringLiteral("PCM");

    ResponseWriter writer(QStringLiteral("Status"), security);
    writer.integer(QStringLiteral("state"), int(state.transport()))
        .integer(QStringLiteral("track"), std::max(0, state.currentIndex()))
        .text(QStringLiteral("track_id"), track ? track->id() : QString());
    writeMinSec(writer, QString(), position);
    writer.real(QStringLiteral("volume"), state.reportedVolume())
        .integer(QStringLiteral("clips"), 0)
        .integer(QStringLiteral("tracks_total"), state.playlist().size())
        .integer(QStringLiteral("track_serial"), state.trackSerial())
        .flag(QStringLiteral("queued"), track && track->queued)
        .real(QStringLiteral("position"), std::round(position * 1000.0) / 1000.0)
        .real(QStringLiteral("length"), length);
    writeMinSec(writer, QStringLiteral("begin_"), 0.0);
    writeMinSec(writer, QStringLiteral("remain_"), length > 0.0 ? length - position : 0.0);
    writeMinSec(writer, QStringLiteral("total_"), length);
    writer.integer(QStringLiteral("output_delay"), format.rate ? outputDelaySamples : 0)
        .integer(QStringLiteral("apod"), 0)
        .text(QStringLiteral("active_mode"), format.rate ? modeName : QString())
        .text(QStringLiteral("active_filter"),
              format.rate ? catalog::filters().value(settings.filter).name : QString())
        .text(QStringLiteral("active_shaper"),
              format.rate ? catalog::shapers().value(settings.shaper).name : QString())
        .integer(QStringLiteral("active_rate"), format.rate)
        .integer(QStringLiteral("active_bits"), format.bits)
        .integer(QStringLiteral("active_channels"), format.channels);
    if (track)
        writeMetadata(writer, *track);
    return writer.finish();
}
