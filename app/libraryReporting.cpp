// Lines for library listings and playlists, and the saved library picture.
#include "clControlApplication.h"
#include "jsonPrinter.h"
#include "pictureFile.h"
#include "print.h"

#include <QCryptographicHash>

namespace {

const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);

} // namespace

void clControlApplication::onLibraryDirectory(QString path, QString hash, uint rate, uint bits,
                                              uint channels, uint bitrate, QString artist,
                                              QString composer, QString performer,
                                              QString album, QString genre, QString date,
                                              QString cover)
{
    if (json) {
        json->directory(path, hash, rate, bits, channels, bitrate, artist, composer, performer,
                        album, genre, date, cover);
        return;
    }
    print("directory %s [%s]:\n\t%s/%s/%s/%s/%s/%s (%u/%u/%u/%u) \"%s\"",
          printable(path).constData(), printable(hash).constData(), printable(artist).constData(),
          printable(composer).constData(), printable(performer).constData(), printable(album).constData(),
          printable(genre).constData(), printable(date).constData(), rate, bits, channels, bitrate,
          printable(cover).constData());
}

void clControlApplication::onLibraryFile(QString name, QString hash, QString song,
                                         QString artist, QString composer, QString performer,
                                         QString genre, QString date, double length,
                                         uint number, QString cover)
{
    if (json) {
        json->file(name, hash, song, artist, composer, performer, genre, date, length, number,
                   cover);
        return;
    }
    print("\tfile \"%s\" [%s] (%u):\n\t\t%s/%s/%s/%s/%s/%s (%f) \"%s\"", printable(name).constData(),
          printable(hash).constData(), number, printable(song).constData(), printable(artist).constData(),
          printable(composer).constData(), printable(performer).constData(), printable(genre).constData(),
          printable(date).constData(), length, printable(cover).constData());
}

void clControlApplication::onLibraryPicture(QString type, QByteArray picture)
{
    // Only a command that fetches pictures may write a file: a picture in
    // any other answer must not replace the user's.
    if (!invocation.command || !invocation.command->savesPictures)
        return;
    if (picture.isEmpty()) {
        if (json)
            json->picture(type, picture, QString());
        else
            print("no picture");
        return;
    }
    // The object names the file it was saved as, so it waits for the save.
    if (!json) {
        const QByteArray digest = QCryptographicHash::hash(picture, QCryptographicHash::Md5).toHex();
        print("picture: %s [%s]", printable(type).constData(), digest.constData());
    }

    // --output (or the file after --cover) chooses where; by default the
    // working directory, named after the kind of picture.
    const QString fileName = !invocation.pictureOutput.isNull() ? invocation.pictureOutput
                             : picture.startsWith(pngSignature) ? QStringLiteral("library.png")
                                                                : QStringLiteral("library.jpg");
    // A picture that was announced as saved but is not there is a failure.
    const QString failure = writePicture(fileName, picture);
    if (!failure.isEmpty()) {
        if (json)
            json->picture(type, picture, QString());
        reportError(QStringLiteral("%1: %2").arg(fileName, failure));
        finish(ExitFailure);
        return;
    }
    if (json)
        json->picture(type, picture, fileName);
}

void clControlApplication::onPlaylistItem(uint index, uint rate, uint bits, uint channels,
                                          uint bitrate, QString uri, QString mime,
                                          QString artist, QString composer, QString performer,
                                          QString album, QString song, double length,
                                          QString cover, QByteArray picture)
{
    if (json) {
        json->playlistItem(index, rate, bits, channels, bitrate, uri, mime, artist, composer,
                           performer, album, song, length, cover, int(picture.size()));
        return;
    }
    print("[%u] (%u/%u/%u/%u) %s {%s}\n\t%s/%s/%s/%s/%s %.3f (%d) \"%s\"", index, rate, bits,
          channels, bitrate, printable(uri).constData(), printable(mime).constData(),
          printable(artist).constData(), printable(composer).constData(), printable(performer).constData(),
          printable(album).constData(), printable(song).constData(), length, int(picture.size()),
          printable(cover).constData());
}

void clControlApplication::onPlaylistBegin(QString name)
{
    if (json) {
        json->playlistBegin(name);
        return;
    }
    print("%s:", printable(name).constData());
}

void clControlApplication::onPlaylistEntry(QString type, QString uri, QString mimeType,
                                           QString cover, double length, qulonglong frames,
                                           bool isFloat, bool sdm, uint rate, uint bits,
                                           uint channels, uint bitrate, double trackGain,
                                           double albumGain, QString artist, QString composer,
                                           QString performer, QString albumArtist, QString album,
                                           QString song, QString genre, QString date)
{
    if (json) {
        json->track(type, uri, mimeType, cover, length, frames, isFloat, sdm, rate, bits,
                    channels, bitrate, trackGain, albumGain, artist, composer, performer,
                    albumArtist, album, song, genre, date);
        return;
    }
    print("\t[%s] \"%s\" %s %s %f %llu %d %d %u/%u/%u/%u %f/%f %s/%s/%s/%s %s/%s %s %s",
          printable(type).constData(), printable(uri).constData(), printable(mimeType).constData(),
          printable(cover).constData(), length, frames, int(isFloat), int(sdm), rate, bits, channels,
          bitrate, trackGain, albumGain, printable(artist).constData(), printable(composer).constData(),
          printable(performer).constData(), printable(albumArtist).constData(), printable(album).constData(),
          printable(song).constData(), printable(genre).constData(), printable(date).constData());
}

void clControlApplication::onPlaylists(QStringList names)
{
    if (json) {
        json->playlists(names);
        return;
    }
    for (const QString &name : names)
        print("%s", printable(name).constData());
}
