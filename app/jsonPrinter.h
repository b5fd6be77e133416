#ifndef JSONPRINTER_H
#define JSONPRINTER_H

#include "jsonLine.h"
#include "outputTemplate.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantHash>

#include <cstdio>
#include <optional>

// The machine-readable printer beside the text lines: every report becomes one
// object with a "type", written to standard output as one compact JSON line,
// or rendered through the user's template. The reporting slots hand it the
// values they would print.
class JsonPrinter
{
public:
    // An empty template: JSON Lines. Otherwise each object is rendered.
    explicit JsonPrinter(const OutputTemplate &format = OutputTemplate());

    void engine(const QString &address, const QString &name, const QString &version);
    void info(const QString &product, const QString &version, const QString &platform,
              const QString &engine);
    void state(int state, int mode, int filter, int shaper, int rate, double volume,
               uint activeMode, uint activeRate, bool invert, bool convolution, int repeat,
               bool random, bool adaptive);
    // A status object is held until its document ends (flushStatus), so that
    // the active chain and the metadata that follow it join it.
    void status(int state, uint track, const QString &trackId, int min, int sec, double volume,
                uint clips, uint tracksTotal, uint trackSerial, bool queued, double position,
                double length, int beginMin, int beginSec, int remainMin, int remainSec,
                int totalMin, int totalSec, long outputDelay, uint apod);
    void statusInfo(const QString &activeMode, const QString &activeFilter,
                    const QString &activeShaper, uint activeRate, uint activeBits,
                    uint activeChannels);
    void statusMetadata(const QVariantHash &metadata);
    void flushStatus();

    void volumeRange(double min, double max, bool enabled, bool adaptive);
    void display(int value);
    void transport(int value, const QString &arg);
    void listItem(const char *type, uint index, const QString &name, int value);
    void rate(uint index, uint rate);
    void input(const QString &name);
    void matrixProfile(const QString &name);
    void matrix(const QString &value);

    void directory(const QString &path, const QString &hash, uint rate, uint bits,
                   uint channels, uint bitrate, const QString &artist, const QString &composer,
                   const QString &performer, const QString &album, const QString &genre,
                   const QString &date, const QString &cover);
    // path, when not null, is written too: where the file lies in the library.
    void file(const QString &name, const QString &hash, const QString &song,
              const QString &artist, const QString &composer, const QString &performer,
              const QString &genre, const QString &date, double length, uint number,
              const QString &cover, const QString &path = QString());
    // savedAs is null when no file was written.
    void picture(const QString &mime, const QByteArray &bytes, const QString &savedAs);
    void playlistItem(uint index, uint rate, uint bits, uint channels, uint bitrate,
                      const QString &uri, const QString &mime, const QString &artist,
                      const QString &composer, const QString &performer, const QString &album,
                      const QString &song, double length, const QString &cover,
                      int pictureBytes);
    void playlistBegin(const QString &name);
    void track(const QString &type, const QString &uri, const QString &mimeType,
               const QString &cover, double length, qulonglong frames, bool isFloat, bool sdm,
               uint rate, uint bits, uint channels, uint bitrate, double trackGain,
               double albumGain, const QString &artist, const QString &composer,
               const QString &performer, const QString &albumArtist, const QString &album,
               const QString &song, const QString &genre, const QString &date);
    void playlists(const QStringList &names);

    // detail is null for "OK".
    void result(const QString &element, const QString &detail);
    void error(const QString &message);
    // Something the user should know that does not end the run.
    void warning(const QString &message);
    void usage(const QString &message);

    // One object, as it is written: a compact JSON line or the rendered template.
    void write(const JsonLine &line);
    // For a run whose standard output carries other bytes (a picture).
    void writeToStandardError() { stream = stderr; }

    // For a status bar that follows an engine: a rendered line that repeats
    // the one before it is not written again.
    void collapseRepeats() { collapsing = true; }
    // The engine is gone: a rendered bar is emptied by one empty line.
    void clearLine();

private:
    OutputTemplate format;
    std::FILE *stream = stdout;
    std::optional<JsonLine> pendingStatus;
    QString directoryPath;
    QString playlistName;
    bool collapsing = false;
    std::optional<QByteArray> lastRendered;
};

#endif
