// make-tagged-folder DIR N: a music folder of N tagged files for timing the
// emulator's library scan. Albums of ten files, half FLAC with Vorbis comments
// and half MP3 with ID3v2, each album with its own embedded cover of about the
// size a real one has; the audio is a short tone, as a scan reads no audio.
#include "taggedFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cstdio>

using namespace taggedFixtures;

namespace {
constexpr int filesPerAlbum = 10;
constexpr int coverBytes = 150 * 1024;
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int files = arguments.value(2).toInt();
    if (arguments.size() != 3 || files <= 0) {
        std::fprintf(stderr, "usage: make-tagged-folder DIR N\n");
        return 2;
    }
    const QDir root(arguments.at(1));
    const QString plainFlac = root.filePath("plain.flac");
    const QString plainMp3 = root.filePath("plain.mp3");
    const QString seedFlac = root.filePath("seed.flac");
    const QString seedMp3 = root.filePath("seed.mp3");
    if (!root.mkpath(".") || !encode(plainFlac, 3.0, {"-c:a", "flac", "-ar", "44100", "-ac", "2"})
        || !encode(plainMp3, 3.0, {"-c:a", "libmp3lame", "-b:a", "192k", "-ar", "44100", "-ac", "2"})) {
        std::fprintf(stderr, "make-tagged-folder: cannot encode the seed files (ffmpeg with flac and libmp3lame)\n");
        return 1;
    }
    for (int album = 0; album * filesPerAlbum < files; ++album) {
        const QString artist = QStringLiteral("Bench Artist %1").arg(album % 97 + 1);
        const QString title = QStringLiteral("Album %1").arg(album + 1, 5, 10, QLatin1Char('0'));
        const QString folder = QStringLiteral("%1 - %2").arg(artist, title);
        if (!root.mkpath(folder))
            return 1;
        QByteArray cover = QByteArrayLiteral("\x89PNG\r\n\x1a\n");
        QRandomGenerator random(quint32(album + 1));
        while (cover.size() < coverBytes)
            cover.append(char(random.generate()));
        const QStringList fields = {"ARTIST=" + artist, "ALBUM=" + title, "GENRE=Bench",
                                    "DATE=" + QString::number(1970 + album % 50),
                                    "COMPOSER=Bench Composer", "TITLE=Bench Song"};
        QFile::remove(seedFlac);
        QFile::remove(seedMp3);
        if (!QFile::copy(plainFlac, seedFlac) || !QFile::copy(plainMp3, seedMp3)
            || !tagFlac(seedFlac, fields, cover) || !tagMp3(seedMp3, fields.mid(0, 3), cover, cover))
            return 1;
        for (int f = 0; f < filesPerAlbum && album * filesPerAlbum + f < files; ++f) {
            const bool flac = f % 2 == 0;
            const QString name = QStringLiteral("%1/%2 Bench Song.%3")
                                     .arg(folder).arg(f + 1, 2, 10, QLatin1Char('0'))
                                     .arg(flac ? "flac" : "mp3");
            if (!QFile::copy(flac ? seedFlac : seedMp3, root.filePath(name)))
                return 1;
        }
    }
    for (const QString &seed : {plainFlac, plainMp3, seedFlac, seedMp3})
        QFile::remove(seed);
    return 0;
}
