// The reporting slots for the engine's identity, state, status, volume
// range, display and transport.
#include "clControlApplication.h"
#include "runLifecycle.h"

#include <QTimer>

void clControlApplication::onInfo(const InfoReport &report)
{
    hand(report);
}

void clControlApplication::onStateResponse(const StateReport &report)
{
    hand(report);
}

void clControlApplication::onStatusResponse(const StatusReport &report)
{
    run->statusReported(report.state);
    // Held until its document ends (the assembler); whether it ends the run
    // is decided then (runEnd).
    hand(report);
}

void clControlApplication::onStatusInfo(const ActiveChain &chain)
{
    assembler.addActiveChain(chain);
}

void clControlApplication::onStatusMetadata(const TrackMetadata &metadata)
{
    assembler.addMetadata(metadata);
}

void clControlApplication::onVolumeRangeResponse(const VolumeRangeReport &report)
{
    hand(report);
}

void clControlApplication::onDisplayResponse(const DisplayReport &report)
{
    hand(report);
}

void clControlApplication::onTransportResponse(const TransportReport &report)
{
    hand(report);
}
