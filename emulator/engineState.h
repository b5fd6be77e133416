#ifndef EMULATOR_ENGINESTATE_H
#define EMULATOR_ENGINESTATE_H

#include "track.h"

#include <QList>
#include <QString>

#include <functional>

enum class Transport { Stopped = 0, Paused = 1, Playing = 2 };

// SetRepeat's values, as State reports them.
enum class Repeat { Off = 0, Track = 1, All = 2 };

// The settings that the setters change and State and Status report.
struct EngineSettings
{
    int mode = 1;   // indexes into the catalog lists
    int filter = 1;
    int shaper = 2;
    int rate = 0;
    bool invert = false;
    bool adaptive = false;
    bool random = false;
    Repeat repeat = Repeat::Off;
    int display = 2;
    int transport = 0;
    QString transportArg;
    QString matrixProfile = QStringLiteral("Default");
    QString configuration;
};

// Transport, current playlist and volume. The position advances with the
// clock while playing; update() moves on to the next track when one ends, so
// every reader calls it first.
class EngineState
{
public:
    // Milliseconds on a clock that never goes back. The engine runs on the
    // steady clock; a test drives a clock of its own.
    using Clock = std::function<qint64()>;

    explicit EngineState(Clock clock = steadyClock());
    static Clock steadyClock();

    void update();
    void reset();

    Transport transport() const { return transportState; }
    const QList<Track> &playlist() const { return tracks; }
    int currentIndex() const { return current; }
    const Track *currentTrack() const;
    double position() const;
    quint32 trackSerial() const { return serial; }

    // Transport commands; false means the command does not apply now.
    bool play(bool last);
    bool pause();
    void stop();
    bool next();
    bool previous();
    bool seek(double seconds);
    bool skip(double seconds); // backward (negative) and forward
    bool select(int index);

    // Current playlist. Any client may add to it and it lives in memory, so
    // it holds at most maxEntries entries and maxTextBytes of their texts.
    static constexpr qsizetype maxEntries = 100000;
    static constexpr qsizetype maxTextBytes = 64 * 1024 * 1024;
    enum class Room { Enough, NoEntryLeft, NoTextLeft };
    // Whether `track` fits, after `clearing` the playlist first.
    Room roomFor(const Track &track, bool clearing = false) const;
    // Both add nothing and give false when the track does not fit.
    bool add(const Track &track, bool queued, bool clear, bool start);
    bool playNext(const Track &track);
    bool remove(int index);
    bool moveUp(int index);
    bool moveDown(int index);
    void clear();
    // The stored lists' bounds keep any of them within the playlist's.
    void replace(const QList<Track> &list);

    // Volume in dB; a muted engine reports the range minimum.
    bool setVolume(double decibels);
    void stepVolume(int steps);
    void toggleMute();
    double reportedVolume() const;

    EngineSettings settings;

private:
    void setPosition(double seconds);
    void selectTrack(int index);
    int nextIndex() const; // -1 at the end of the playlist
    void changeTransport(Transport to);

    QList<Track> tracks;
    qsizetype textBytes = 0; // of `tracks`
    int current = -1;
    Transport transportState = Transport::Stopped;
    Clock clock;
    double basePosition = 0.0; // seconds at anchorMs
    qint64 anchorMs = 0;
    quint32 serial = 0;
    double volume;
    bool muted = false;
};

#endif
