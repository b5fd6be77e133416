#include "engineState.h"

#include "settingsCatalog.h"

#include <QRandomGenerator>

#include <algorithm>
#include <chrono>

namespace {
constexpr double restartThresholdSeconds = 3.0; // Previous past this point restarts the track
constexpr int maxTrackChangesPerUpdate = 10000; // guards against runs of very short tracks
} // namespace

EngineState::EngineState(Clock clock) : clock(std::move(clock)), volume(catalog::volumeDefault)
{
    anchorMs = this->clock();
}

EngineState::Clock EngineState::steadyClock()
{
    return [] {
        using namespace std::chrono;
        return qint64(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
}

void EngineState::reset()
{
    clear();
    settings = EngineSettings();
    volume = catalog::volumeDefault;
    muted = false;
}

const Track *EngineState::currentTrack() const
{
    return current >= 0 && current < tracks.size() ? &tracks.at(current) : nullptr;
}

double EngineState::position() const
{
    if (transportState != Transport::Playing)
        return basePosition;
    return basePosition + double(clock() - anchorMs) / 1000.0;
}

void EngineState::setPosition(double seconds)
{
    basePosition = seconds;
    anchorMs = clock();
}

void EngineState::changeTransport(Transport to)
{
    setPosition(position()); // freeze or restart the clock at the current point
    transportState = to;
}

void EngineState::update()
{
    for (int changes = 0; transportState == Transport::Playing && changes < maxTrackChangesPerUpdate;
         ++changes) {
        const Track *track = currentTrack();
        if (!track) {
            stop();
            return;
        }
        const double now = position();
        if (track->length <= 0.0 || now < track->length)
            return;
        const double overflow = now - track->length;
        tracks[current].queued = false;
        const int following = nextIndex();
        if (following < 0) {
            stop();
            return;
        }
        selectTrack(following);
        setPosition(overflow);
    }
}

int EngineState::nextIndex() const
{
    if (tracks.isEmpty())
        return -1;
    if (settings.repeat == Repeat::Track)
        return current;
    if (settings.random && tracks.size() > 1) {
        int pick = int(QRandomGenerator::global()->bounded(tracks.size() - 1));
        return pick >= current ? pick + 1 : pick;
    }
    if (current + 1 < tracks.size())
        return current + 1;
    return settings.repeat == Repeat::All ? 0 : -1;
}

void EngineState::selectTrack(int index)
{
    current = index;
    ++serial;
    setPosition(0.0);
}

bool EngineState::play(bool last)
{
    update();
    if (tracks.isEmpty())
        return false;
    if (last)
        selectTrack(int(tracks.size()) - 1);
    else if (current < 0)
        selectTrack(0);
    if (transportState == Transport::Stopped)
        setPosition(0.0);
    changeTransport(Transport::Playing);
    return true;
}

bool EngineState::pause()
{
    update();
    if (transportState == Transport::Stopped)
        return false;
    changeTransport(transportState == Transport::Playing ? Transport::Paused : Transport::Playing);
    return true;
}

void EngineState::stop()
{
    transportState = Transport::Stopped;
    setPosition(0.0);
}

bool EngineState::next()
{
    update();
    if (settings.repeat == Repeat::Track && !tracks.isEmpty()) {
        // Next leaves a repeated track instead of restarting it.
        if (current + 1 >= tracks.size())
            return false;
        selectTrack(current + 1);
        return true;
    }
    const int following = nextIndex();
    if (following < 0)
        return false;
    selectTrack(following);
    return true;
}

bool EngineState::previous()
{
    update();
    if (tracks.isEmpty())
        return false;
    if (position() > restartThresholdSeconds || current <= 0) {
        if (current <= 0 && settings.repeat == Repeat::All && position() <= restartThresholdSeconds)
            selectTrack(int(tracks.size()) - 1);
        else
            setPosition(0.0);
        return true;
    }
    selectTrack(current - 1);
    return true;
}

bool EngineState::seek(double seconds)
{
    update();
    const Track *track = currentTrack();
    if (!track || seconds < 0.0 || (track->length > 0.0 && seconds > track->length))
        return false;
    setPosition(seconds);
    return true;
}

bool EngineState::skip(double seconds)
{
    update();
    const Track *track = currentTrack();
    if (!track)
        return false;
    double target = std::max(0.0, position() + seconds);
    if (track->length > 0.0)
        target = std::min(target, track->length);
    setPosition(target);
    update();
    return true;
}

bool EngineState::select(int index)
{
    update();
    if (index < 0 || index >= tracks.size())
        return false;
    selectTrack(index);
    transportState = Transport::Playing;
    return true;
}

EngineState::Room EngineState::roomFor(const Track &track, bool clearing) const
{
    if (!clearing && tracks.size() >= maxEntries)
        return Room::NoEntryLeft;
    if ((clearing ? 0 : textBytes) + track.textBytes() > maxTextBytes)
        return Room::NoTextLeft;
    return Room::Enough;
}

bool EngineState::add(const Track &track, bool queued, bool clearFirst, bool start)
{
    update();
    if (roomFor(track, clearFirst) != Room::Enough)
        return false;
    if (clearFirst)
        clear();
    textBytes += track.textBytes();
    Track entry = track;
    entry.queued = queued;
    qsizetype at = tracks.size();
    if (queued && current >= 0) {
        // Queued entries line up right after the current track, in order.
        at = current + 1;
        while (at < tracks.size() && tracks.at(at).queued)
            ++at;
    }
    tracks.insert(at, entry);
    if (current >= at)
        ++current;
    if (start) {
        selectTrack(int(at));
        transportState = Transport::Playing;
    } else if (current < 0) {
        current = 0;
    }
    return true;
}

bool EngineState::playNext(const Track &track)
{
    update();
    if (roomFor(track) != Room::Enough)
        return false;
    textBytes += track.textBytes();
    Track entry = track;
    entry.queued = true;
    const qsizetype at = current + 1;
    tracks.insert(at, entry);
    if (current < 0)
        current = 0;
    return true;
}

bool EngineState::remove(int index)
{
    update();
    if (index < 0 || index >= tracks.size())
        return false;
    textBytes -= tracks.at(index).textBytes();
    tracks.removeAt(index);
    if (tracks.isEmpty()) {
        clear();
    } else if (index < current) {
        --current;
    } else if (index == current) {
        selectTrack(std::min(current, int(tracks.size()) - 1));
    }
    return true;
}

bool EngineState::moveUp(int index)
{
    update();
    if (index < 1 || index >= tracks.size())
        return false;
    tracks.swapItemsAt(index, index - 1);
    if (current == index)
        current = index - 1;
    else if (current == index - 1)
        current = index;
    return true;
}

bool EngineState::moveDown(int index)
{
    if (index < 0 || index + 1 >= tracks.size())
        return false;
    return moveUp(index + 1);
}

void EngineState::clear()
{
    stop();
    tracks.clear();
    textBytes = 0;
    current = -1;
}

void EngineState::replace(const QList<Track> &list)
{
    clear();
    tracks = list;
    for (Track &track : tracks) {
        track.queued = false;
        textBytes += track.textBytes();
    }
    if (!tracks.isEmpty())
        selectTrack(0);
}

bool EngineState::setVolume(double decibels)
{
    if (decibels < catalog::volumeMin || decibels > catalog::volumeMax)
        return false;
    volume = decibels;
    muted = false;
    return true;
}

void EngineState::stepVolume(int steps)
{
    volume = std::clamp(volume + steps * catalog::volumeStep, catalog::volumeMin, catalog::volumeMax);
    muted = false;
}

void EngineState::toggleMute()
{
    muted = !muted;
}

double EngineState::reportedVolume() const
{
    return muted ? catalog::volumeMin : volume;
}
