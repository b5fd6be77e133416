// Lines for the engine's identity, state, status, volume range, display and transport.
#include "clControlApplication.h"
#include "jsonPrinter.h"
#include "print.h"
#include "runLifecycle.h"

#include <QTimer>

void clControlApplication::onInfo(QString product, QString version, QString platform,
                                  QString engine)
{
    if (json) {
        json->info(product, version, platform, engine);
        return;
    }
    print("%s/%s/%s/%s", printable(product).constData(), printable(version).constData(),
          printable(platform).constData(), printable(engine).constData());
}

void clControlApplication::onStateResponse(int state, int mode, int filter, int shaper, int rate,
                                           double volume, uint activeMode, uint activeRate,
                                           bool invert, bool convolution, int repeat, bool random,
                                           bool adaptive)
{
    if (json) {
        json->state(state, mode, filter, shaper, rate, volume, activeMode, activeRate, invert,
                    convolution, repeat, random, adaptive);
        return;
    }
    print("state: %d %d:(%d, %d, %d) %f %u:%u %u %u %d %u %u", state, mode, filter, shaper, rate,
          volume, activeMode, activeRate, uint(invert), uint(convolution), repeat, uint(random),
          uint(adaptive));
}

void clControlApplication::onStatusResponse(int state, uint track, QString trackId, int min,
                                            int sec, double volume, uint clips, uint tracksTotal,
                                            uint trackSerial,
                                            bool queued, double position, double length,
                                            int beginMin, int beginSec, int remainMin,
                                            int remainSec, int totalMin, int totalSec,
                                            long outputDelay, uint apod)
{
    const bool ends = run->statusReported(state);
    if (json) {
        json->status(state, track, trackId, min, sec, volume, clips, tracksTotal, trackSerial,
                     queued, position, length, beginMin, beginSec, remainMin, remainSec,
                     totalMin, totalSec, outputDelay, apod);
        finishAfterStatus = ends;
        return;
    }
    print("status: %d %u/%u %d:%d %f %u/%u %f/%f %d:%d/%d:%d/%d:%d {%c} (%ld)", state, track,
          tracksTotal, min, sec, volume, clips, apod, position, length, beginMin, beginSec,
          remainMin, remainSec, totalMin, totalSec, queued ? 'q' : 'n', outputDelay);
    if (ends)
        finish(ExitSuccess);
}

void clControlApplication::onVolumeRangeResponse(double min, double max, bool enabled,
                                                 bool adaptive)
{
    if (json) {
        json->volumeRange(min, max, enabled, adaptive);
        return;
    }
    print("volume range: %f %f (%d) ~%d", min, max, int(enabled), int(adaptive));
}

void clControlApplication::onDisplayResponse(int value)
{
    if (json) {
        json->display(value);
        return;
    }
    print("display: %d", value);
}

void clControlApplication::onTransportResponse(int value, QString arg)
{
    if (json) {
        json->transport(value, arg);
        return;
    }
    print("transport: %d \"%s\"", value, printable(arg).constData());
}

void clControlApplication::onStatusInfo(QString activeMode, QString activeFilter,
                                        QString activeShaper, uint activeRate, uint activeBits,
                                        uint activeChannels)
{
    json->statusInfo(activeMode, activeFilter, activeShaper, activeRate, activeBits,
                     activeChannels);
}

void clControlApplication::onStatusMetadata(QVariantHash metadata)
{
    json->statusMetadata(metadata);
}
