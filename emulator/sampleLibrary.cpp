// The built-in sample library: three albums with plausible metadata, one PNG
// and one JPEG cover, titles that need entity escaping and non-ASCII names.
#include "mediaLibrary.h"

#include <QFile>

namespace {

struct SampleFile
{
    const char *name;
    const char *song;
    double length;
    const char *artist; // null: the album's artist
};

struct SampleAlbum
{
    const char *path;
    const char *artist;
    const char *composer;
    const char *performer;
    const char *album;
    const char *genre;
    const char *date;
    const char *cover;    // file name the cover is served as, null for none
    const char *resource; // the picture's bytes
    uint rate;
    uint bits;
    QList<SampleFile> files;
};

const QList<SampleAlbum> &albums()
{
    static const QList<SampleAlbum> table = {
        {"Aurora Quartet - Night Shift", "Aurora Quartet", "Lena Hart", "Aurora Quartet",
         "Night Shift", "Jazz", "2019", "cover.png", ":/samples/cover.png", 44100, 16,
         {{"01 Blue Hour.flac", "Blue Hour", 312.5, nullptr},
          {"02 Salt & Pepper.flac", "Salt & Pepper", 254.0, nullptr},
          {"03 Night Shift (Take 2).flac", "\"Night Shift\" <Take 2>", 401.25, nullptr},
          {"04 Last Tram Home.flac", "Last Tram Home", 287.75, nullptr}}},
        {"Åsa Öberg - Sånger från kusten", "Åsa Öberg", "trad.", "Åsa Öberg & Vänner",
         "Sånger från kusten", "Folk", "2021-05-14", "folder.jpg", ":/samples/cover.jpg", 96000, 24,
         {{"01 Morgonljus.flac", "Morgonljus", 198.0, nullptr},
          {"02 Älven.flac", "Älven", 243.5, nullptr},
          {"03 Café på bryggan.flac", "Café på bryggan", 176.25, nullptr}}},
        {"Various Artists - Field Recordings", "Various Artists", "", "", "Field Recordings",
         "Ambient", "2023", nullptr, nullptr, 48000, 24,
         {{"01 Rain on Tin Roof.wav", "Rain on Tin Roof", 120.0, "M. Okafor"},
          {"02 Harbour Bells.mp3", "Harbour Bells", 95.5, "J. Lindqvist"},
          {"03 東京の夜.flac", "東京の夜 (Tokyo Night)", 222.0, "佐藤 ユキ"}}},
    };
    return table;
}

QByteArray resourceBytes(const char *resource)
{
    QFile file(QString::fromUtf8(resource));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

MediaLibrary MediaLibrary::sample()
{
    MediaLibrary library;
    library.root = QStringLiteral("/music");
    for (const SampleAlbum &album : albums()) {
        LibraryDirectory directory;
        directory.path = QString::fromUtf8(album.path);
        directory.artist = QString::fromUtf8(album.artist);
        directory.composer = QString::fromUtf8(album.composer);
        directory.performer = QString::fromUtf8(album.performer);
        directory.album = QString::fromUtf8(album.album);
        directory.genre = QString::fromUtf8(album.genre);
        directory.date = QString::fromUtf8(album.date);
        directory.rate = album.rate;
        directory.bits = album.bits;
        directory.bitrate = bitrateFor(QStringLiteral("audio/flac"), album.rate, album.bits, 2);
        if (album.cover) {
            directory.cover = QString::fromUtf8(album.cover);
            directory.picture = resourceBytes(album.resource);
            directory.pictureType = directory.picture.startsWith("\x89PNG")
                                        ? QStringLiteral("image/png")
                                        : QStringLiteral("image/jpeg");
        }
        uint number = 0;
        for (const SampleFile &file : album.files) {
            Track track;
            track.name = QString::fromUtf8(file.name);
            track.song = QString::fromUtf8(file.song);
            track.number = ++number;
            track.mime = mimeForName(track.name);
            track.artist = QString::fromUtf8(file.artist ? file.artist : album.artist);
            track.albumArtist = directory.artist;
            track.composer = directory.composer;
            track.performer = file.artist ? track.artist : directory.performer;
            track.album = directory.album;
            track.genre = directory.genre;
            track.date = directory.date;
            track.length = file.length;
            track.rate = track.mime == QLatin1String("audio/mpeg") ? 44100 : album.rate;
            track.bits = track.mime == QLatin1String("audio/mpeg") ? 16 : album.bits;
            track.bitrate = bitrateFor(track.mime, track.rate, track.bits, track.channels);
            directory.files.append(track);
        }
        library.addDirectory(std::move(directory));
    }
    library.what = QStringLiteral("built-in sample under %1 (%2 files)")
                       .arg(library.root)
                       .arg(library.fileCount());
    return library;
}
