#ifndef EMULATOR_TRACK_H
#define EMULATOR_TRACK_H

#include <QByteArray>
#include <QString>

// One playable item with the metadata that the responses report, shared by
// the library, the current playlist and the stored playlists.
struct Track
{
    QString uri;
    QString name; // file name within its library directory
    QString mime;
    QString artist;
    QString composer;
    QString performer;
    QString albumArtist;
    QString album;
    QString song;
    QString genre;
    QString date;
    QString cover;      // the cover's file name, empty without a picture
    QByteArray picture; // the cover's bytes (implicitly shared)
    QString pictureType;
    double length = 0.0; // seconds; 0 for an endless stream
    uint number = 0;
    uint rate = 44100;
    uint bits = 16;
    uint channels = 2;
    uint bitrate = 0; // kbit/s
    bool isFloat = false;
    bool sdm = false;
    double trackGain = 0.0;
    double albumGain = 0.0;
    bool queued = false;

    // Stable identifier (MD5 of the URI) for `hash` and `track_id`.
    QString id() const;
    // The `type` of a stored playlist entry: "file", "stream" or "audio".
    QString type() const;
    qulonglong frames() const;
    // The memory its texts take, for the bounds on what clients may store.
    qsizetype textBytes() const;
};

// No real location is longer; each one a client gives is kept, so a longer
// one is refused.
constexpr qsizetype maxUriBytes = 64 * 1024;
// Longer than maxUriBytes in UTF-8.
bool isUriTooLong(const QString &uri);

// A track for a URI the library does not know: metadata guessed from its name.
Track trackForUri(const QString &uri);
// The MIME type that a file name's extension suggests, empty when unknown.
QString mimeForName(const QString &name);
bool isAudioFileName(const QString &name);
// The uncompressed bit rate in kbit/s for PCM formats, a typical one for lossy ones.
uint bitrateFor(const QString &mime, uint rate, uint bits, uint channels);

#endif
