#include "storedPlaylists.h"

#include "engineState.h"

#include <QRegularExpression>

namespace {

// Stored lists live in memory for as long as the emulator runs, and any
// client may add to them: these bounds keep that memory bounded (what a track
// costs is in bench/README.md) while leaving room for real collections.
constexpr qsizetype maxLists = 1000;
// In all lists together, as much as the current playlist holds, so that any
// list can be loaded into it.
constexpr qsizetype maxTracks = EngineState::maxEntries;
constexpr qsizetype maxTextBytes = EngineState::maxTextBytes;

qsizetype textOf(const QList<Track> &tracks)
{
    qsizetype bytes = 0;
    for (const Track &track : tracks)
        bytes += track.textBytes();
    return bytes;
}

} // namespace

bool StoredPlaylists::save(const QString &name, const QList<Track> &tracks, QString *why)
{
    const auto old = lists.constFind(name);
    const qsizetype replacedTracks = old != lists.cend() ? old->size() : 0;
    const qsizetype replacedText = old != lists.cend() ? textOf(*old) : 0;
    const qsizetype text = textOf(tracks);
    if (old == lists.cend() && lists.size() >= maxLists) {
        *why = QStringLiteral("too many stored playlists (%1)").arg(maxLists);
        return false;
    }
    if (trackCount - replacedTracks + tracks.size() > maxTracks) {
        *why = QStringLiteral("stored playlists are full (%1 tracks)").arg(maxTracks);
        return false;
    }
    if (textBytes - replacedText + text > maxTextBytes) {
        *why = QStringLiteral("stored playlists are full (%1 MiB of entry text)").arg(maxTextBytes / (1024 * 1024));
        return false;
    }
    lists.insert(name, tracks);
    trackCount += tracks.size() - replacedTracks;
    textBytes += text - replacedText;
    return true;
}

bool StoredPlaylists::remove(const QString &name)
{
    const auto found = lists.constFind(name);
    if (found == lists.cend())
        return false;
    trackCount -= found->size();
    textBytes -= textOf(*found);
    lists.erase(found);
    return true;
}

std::optional<QList<Track>> StoredPlaylists::parseM3u(
    const QString &text, const std::function<Track(const QString &)> &resolve, bool *uriTooLong)
{
    constexpr qsizetype maxEntries = maxTracks; // as many as all stored lists may hold
    *uriTooLong = false;
    static const QRegularExpression extinf(QStringLiteral("^#EXTINF:\\s*(-?[0-9.]+)\\s*,(.*)$"));
    QList<Track> tracks;
    double pendingLength = -1.0;
    QString pendingTitle;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('#'))) {
            const QRegularExpressionMatch match = extinf.match(line);
            if (match.hasMatch()) {
                pendingLength = match.captured(1).toDouble();
                pendingTitle = match.captured(2).trimmed();
            }
            continue;
        }
        if (isUriTooLong(line)) {
            *uriTooLong = true;
            return std::nullopt;
        }
        Track track = resolve(line);
        if (pendingLength >= 0.0)
            track.length = pendingLength;
        if (!pendingTitle.isEmpty()) {
            // "#EXTINF:123,Artist - Title"
            const int dash = pendingTitle.indexOf(QLatin1String(" - "));
            if (dash > 0) {
                track.artist = pendingTitle.left(dash);
                track.song = pendingTitle.mid(dash + 3);
            } else {
                track.song = pendingTitle;
            }
        }
        pendingLength = -1.0;
        pendingTitle.clear();
        tracks.append(track);
        if (tracks.size() >= maxEntries)
            break;
    }
    if (tracks.isEmpty())
        return std::nullopt;
    return tracks;
}
