#include "storedPlaylists.h"

#include <QRegularExpression>

std::optional<QList<Track>> StoredPlaylists::parseM3u(
    const QString &text, const std::function<Track(const QString &)> &resolve)
{
    constexpr int maxEntries = 100000; // an upload is bounded by the request size anyway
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
