// Lines for the engine's identity, state, status and settings lists.
#include "clControlApplication.h"
#include "print.h"

void clControlApplication::onInfo(QString product, QString version, QString platform,
                                  QString engine)
{
    print("%s/%s/%s/%s", printable(product).constData(), printable(version).constData(),
          printable(platform).constData(), printable(engine).constData());
}

void clControlApplication::onStateResponse(int state, int mode, int filter, int shaper, int rate,
                                           double volume, uint activeMode, uint activeRate,
                                           bool invert, bool convolution, int repeat, bool random,
                                           bool adaptive)
{
    print("state: %d %d:(%d, %d, %d) %f %u:%u %u %u %d %u %u", state, mode, filter, shaper, rate,
          volume, activeMode, activeRate, uint(invert), uint(convolution), repeat, uint(random),
          uint(adaptive));
}

void clControlApplication::onStatusResponse(int state, uint track, QString, int min, int sec,
                                            double volume, uint clips, uint tracksTotal, uint,
                                            bool queued, double position, double length,
                                            int beginMin, int beginSec, int remainMin,
                                            int remainSec, int totalMin, int totalSec,
                                            long outputDelay, uint apod)
{
    print("status: %d %u/%u %d:%d %f %u/%u %f/%f %d:%d/%d:%d/%d:%d {%c} (%ld)", state, track,
          tracksTotal, min, sec, volume, clips, apod, position, length, beginMin, beginSec,
          remainMin, remainSec, totalMin, totalSec, queued ? 'q' : 'n', outputDelay);
    // A subscription follows the engine until it stops.
    if (!statusSubscribed || state == 0)
        finish(ExitSuccess);
}

void clControlApplication::printItem(uint index, const QString &name, int value)
{
    print("[%u] \"%s\" %d", index, printable(name).constData(), value);
}

void clControlApplication::onModesItem(uint index, QString name, int value)
{
    printItem(index, name, value);
}

void clControlApplication::onFiltersItem(uint index, QString name, int value)
{
    printItem(index, name, value);
}

void clControlApplication::onShapersItem(uint index, QString name, int value)
{
    printItem(index, name, value);
}

void clControlApplication::onRatesItem(uint index, uint rate)
{
    print("[%u] %u", index, rate);
}

void clControlApplication::onVolumeRangeResponse(double min, double max, bool enabled,
                                                 bool adaptive)
{
    print("volume range: %f %f (%d) ~%d", min, max, int(enabled), int(adaptive));
}

void clControlApplication::onDisplayResponse(int value)
{
    print("display: %d", value);
}

void clControlApplication::onTransportResponse(int value, QString arg)
{
    print("transport: %d \"%s\"", value, printable(arg).constData());
}

void clControlApplication::onInputsItem(QString name)
{
    print("input: %s", printable(name).constData());
}

void clControlApplication::onMatrixProfileItem(QString name)
{
    print("%s", printable(name).constData());
}

void clControlApplication::onMatrixProfile(QString value)
{
    onMatrixProfileItem(value);
}
