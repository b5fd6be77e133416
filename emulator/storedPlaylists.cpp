#include "storedPlaylists.h"

#include <QRegularExpression>

namespace {

// Stored lists live in memory for as long as the emulator runs, and any
// client may add to them: these bounds keep that memory bounded (what a track
// costs is in bench/README.md) while leaving room for real collections.
constexpr qsizetype maxLists = 1000;
constexpr qsizetype maxTracks = 100000; // in all lists together

} // namespace

bool StoredPlaylists::save(const QString &name, const QList<Track> &tracks)
{
    const qsizetype replaced = lists.contains(name) ? lists.value(name).size() : 0;
    if (!lists.contains(name) && lists.size() >= maxLists)
        return false;
    if (trackCount - replaced + tracks.size() > maxTracks)
        return false;
    lists.insert(name, tracks);
    trackCount += tracks.size() - replaced;
    return true;
}

bool StoredPlaylists::remove(const QString &name)
{
    const auto found = lists.constFind(name);
    if (found == lists.cend())
        return false;
    trackCount -= found->size();
    lists.erase(found);
    return true;
}

std::optional<QList<Track>> StoredPlaylists::parseM3u(
    const QString &text, const std::function<Track(const QString &)> &resolve)
{
    constexpr int maxEntries = 100000; // as many as all stored lists may hold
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
