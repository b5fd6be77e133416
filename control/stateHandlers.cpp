// Responses that describe the engine as a whole.
#include "clControlInterface.h"
#include "attributeReaders.h"

#include <QXmlStreamAttributes>

using namespace attr;
using L = QLatin1String;

void clControlInterface::handleGetInfo(const QXmlStreamAttributes &a)
{
    emit info(text(a, L("product")), text(a, L("version")), text(a, L("platform")),
              text(a, L("engine")));
}

void clControlInterface::handleState(const QXmlStreamAttributes &a)
{
    emit stateResponse(toInt(a, L("state")), toInt(a, L("mode")), toInt(a, L("filter")),
                       toInt(a, L("shaper")), toInt(a, L("rate")), toDouble(a, L("volume")),
                       toUInt(a, L("active_mode")), toUInt(a, L("active_rate")),
                       flag(a, L("invert")), flag(a, L("convolution")), toInt(a, L("repeat")),
                       flag(a, L("random")), flag(a, L("adaptive")));
}

void clControlInterface::handleStatus(const QXmlStreamAttributes &a)
{
    emit statusResponse(toInt(a, L("state")), toUInt(a, L("track")), text(a, L("track_id")),
                        toInt(a, L("min")), toInt(a, L("sec")), toDouble(a, L("volume")),
                        toUInt(a, L("clips")), toUInt(a, L("tracks_total")),
                        toUInt(a, L("track_serial")), flag(a, L("queued")),
                        toDouble(a, L("position")), toDouble(a, L("length")),
                        toInt(a, L("begin_min")), toInt(a, L("begin_sec")),
                        toInt(a, L("remain_min")), toInt(a, L("remain_sec")),
                        toInt(a, L("total_min")), toInt(a, L("total_sec")),
                        toLong(a, L("output_delay")), toUInt(a, L("apod")));
    emit statusInfo(text(a, L("active_mode")), text(a, L("active_filter")),
                    text(a, L("active_shaper")), toUInt(a, L("active_rate")),
                    toUInt(a, L("active_bits")), toUInt(a, L("active_channels")));
}

void clControlInterface::handleStatusMetadata(const QXmlStreamAttributes &a)
{
    // Every key is present, whether or not the engine sent its attribute.
    static const char *const textKeys[] = {"mime", "artist", "composer", "performer", "album",
                                           "song", "genre", "date", "albumartist", "track_id"};
    static const char *const uintKeys[] = {"samplerate", "bits", "channels", "bitrate"};
    static const char *const flagKeys[] = {"float", "sdm"};
    static const char *const ulonglongKeys[] = {"features", "extrainfo"};

    QVariantHash metadata;
    metadata.insert(QStringLiteral("uri"), readUri(a));
    for (const char *key : textKeys)
        metadata.insert(QLatin1String(key), text(a, L(key)));
    for (const char *key : uintKeys)
        metadata.insert(QLatin1String(key), toUInt(a, L(key)));
    for (const char *key : flagKeys)
        metadata.insert(QLatin1String(key), flag(a, L(key)));
    for (const char *key : ulonglongKeys)
        metadata.insert(QLatin1String(key), toULongLong(a, L(key)));
    metadata.insert(QStringLiteral("gain"), toDouble(a, L("gain")));
    emit statusMetadata(metadata);
}

void clControlInterface::handleVolumeRange(const QXmlStreamAttributes &a)
{
    emit volumeRangeResponse(toDouble(a, L("min")), toDouble(a, L("max")),
                             signedFlag(a, L("enabled")), signedFlag(a, L("adaptive")));
}

void clControlInterface::handleGetDisplay(const QXmlStreamAttributes &a)
{
    emit displayResponse(toInt(a, L("value")));
}

void clControlInterface::handleGetTransport(const QXmlStreamAttributes &a)
{
    emit transportResponse(toInt(a, L("value")), text(a, L("arg")));
}
