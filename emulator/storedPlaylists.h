#ifndef EMULATOR_STOREDPLAYLISTS_H
#define EMULATOR_STOREDPLAYLISTS_H

#include "track.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Named playlists kept by the engine, listed in name order. They live as long
// as the emulator runs.
class StoredPlaylists
{
public:
    QStringList names() const { return lists.keys(); }
    bool contains(const QString &name) const { return lists.contains(name); }
    QList<Track> get(const QString &name) const { return lists.value(name); }
    const QMap<QString, QList<Track>> &all() const { return lists; }

    // Stores or replaces a list; false, keeping everything as it was and
    // saying why, when that would pass the bounds on the number of lists, of
    // their tracks or of their text.
    bool save(const QString &name, const QList<Track> &tracks, QString *why);
    bool remove(const QString &name);

    // Parses an uploaded M3U/M3U8 playlist; `resolve` turns each URI into a
    // track. Gives nothing when the text names no entry, or has a URI over
    // maxUriBytes (then *uriTooLong is set).
    static std::optional<QList<Track>> parseM3u(const QString &text,
                                               const std::function<Track(const QString &)> &resolve,
                                               bool *uriTooLong);

private:
    QMap<QString, QList<Track>> lists;
    qsizetype trackCount = 0; // over all lists
    qsizetype textBytes = 0;  // over all lists
};

#endif
