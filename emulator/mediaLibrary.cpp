#include "mediaLibrary.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

namespace {

constexpr int maxFolderFiles = 200000;           // bounds a scan of a huge tree
constexpr qint64 maxCoverBytes = 8 * 1024 * 1024; // larger pictures are skipped
constexpr int synthesisFilesPerDirectory = 10;
const QStringList coverNames = {QStringLiteral("cover.jpg"), QStringLiteral("cover.jpeg"),
                                QStringLiteral("cover.png"), QStringLiteral("folder.jpg"),
                                QStringLiteral("folder.jpeg"), QStringLiteral("folder.png"),
                                QStringLiteral("front.jpg"), QStringLiteral("front.png")};

QString pictureTypeFor(const QByteArray &bytes)
{
    return bytes.startsWith("\x89PNG\r\n\x1a\n") ? QStringLiteral("image/png")
                                                   : QStringLiteral("image/jpeg");
}

// Reads format and length from a RIFF/WAVE header; leaves the track as is
// when the file is not a plain PCM WAVE file.
void readWaveHeader(const QString &path, Track &track)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QDataStream in(&file);
    in.setByteOrder(QDataStream::LittleEndian);
    char riff[4], wave[4];
    quint32 riffSize = 0;
    if (in.readRawData(riff, 4) != 4 || qstrncmp(riff, "RIFF", 4) != 0)
        return;
    in >> riffSize;
    if (in.readRawData(wave, 4) != 4 || qstrncmp(wave, "WAVE", 4) != 0)
        return;
    quint32 byteRate = 0;
    for (int chunks = 0; chunks < 64 && !in.atEnd(); ++chunks) {
        char id[4];
        quint32 size = 0;
        if (in.readRawData(id, 4) != 4)
            return;
        in >> size;
        if (qstrncmp(id, "fmt ", 4) == 0 && size >= 16) {
            quint16 format = 0, channels = 0, blockAlign = 0, bits = 0;
            quint32 rate = 0;
            in >> format >> channels >> rate >> byteRate >> blockAlign >> bits;
            track.channels = channels;
            track.rate = rate;
            track.bits = bits;
            track.isFloat = format == 3;
            in.skipRawData(int(size - 16 + (size & 1)));
        } else if (qstrncmp(id, "data", 4) == 0) {
            if (byteRate > 0)
                track.length = double(size) / byteRate;
            track.bitrate = byteRate * 8 / 1000;
            return;
        } else {
            in.skipRawData(int(size + (size & 1)));
        }
    }
}

// "01 Title", "01 - Title", "01. Title" give number 1 and song "Title".
void nameToSong(const QString &fileName, Track &track)
{
    static const QRegularExpression numbered(QStringLiteral("^(\\d{1,3})\\s*[-.]?\\s+(.+)$"));
    const QString base = QFileInfo(fileName).completeBaseName();
    const QRegularExpressionMatch match = numbered.match(base);
    if (match.hasMatch()) {
        track.number = match.captured(1).toUInt();
        track.song = match.captured(2);
    } else {
        track.song = base;
    }
}

} // namespace

QString LibraryDirectory::hash() const
{
    return QString::fromLatin1(
        QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Md5).toHex());
}

int MediaLibrary::fileCount() const
{
    int count = 0;
    for (const LibraryDirectory &directory : dirs)
        count += int(directory.files.size());
    return count;
}

void MediaLibrary::addDirectory(LibraryDirectory directory)
{
    const int dirIndex = int(dirs.size());
    // Files directly under the root live in the directory ".".
    const QString prefix =
        directory.path == QLatin1String(".") ? QString() : directory.path + QLatin1Char('/');
    for (int i = 0; i < directory.files.size(); ++i) {
        Track &file = directory.files[i];
        const QString relative = prefix + file.name;
        if (file.uri.isEmpty())
            file.uri = QStringLiteral("file://") + root + QLatin1Char('/') + relative;
        if (file.cover.isEmpty() && !directory.cover.isEmpty()) {
            file.cover = directory.cover;
            file.picture = directory.picture;
            file.pictureType = directory.pictureType;
        }
        byRelativePath.insert(relative, {dirIndex, i});
    }
    byDirectoryPath.insert(directory.path, dirIndex);
    if (prefix.isEmpty())
        byDirectoryPath.insert(QString(), dirIndex);
    dirs.append(std::move(directory));
}

QString MediaLibrary::relativePathFor(const QString &uri) const
{
    QString path;
    if (uri.startsWith(QLatin1String("file:")))
        path = QUrl(uri).toLocalFile();
    else if (uri.startsWith(QLatin1String("audio:")))
        path = uri.mid(6);
    else if (!uri.contains(QLatin1Char(':')) || uri.startsWith(QLatin1Char('/')))
        path = uri;
    else
        return {};
    if (path.startsWith(root + QLatin1Char('/')))
        path = path.mid(root.size() + 1);
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return path;
}

std::optional<Track> MediaLibrary::find(const QString &uri) const
{
    const auto hit = byRelativePath.constFind(relativePathFor(uri));
    if (hit == byRelativePath.constEnd())
        return std::nullopt;
    Track track = dirs.at(hit->first).files.at(hit->second);
    track.uri = uri;
    return track;
}

MediaLibrary::Picture MediaLibrary::picture(const QString &path) const
{
    QString relative = relativePathFor(path);
    if (relative.endsWith(QLatin1Char('/')))
        relative.chop(1);
    auto directory = byDirectoryPath.constFind(relative);
    if (directory == byDirectoryPath.constEnd()) {
        // A file in a directory, or the directory's cover file itself.
        const QString parent = relative.section(QLatin1Char('/'), 0, -2);
        const QString leaf = relative.section(QLatin1Char('/'), -1);
        directory = byDirectoryPath.constFind(parent);
        if (directory == byDirectoryPath.constEnd())
            return {};
        const LibraryDirectory &dir = dirs.at(*directory);
        if (leaf != dir.cover && !byRelativePath.contains(relative))
            return {};
    }
    const LibraryDirectory &dir = dirs.at(*directory);
    return {dir.picture, dir.pictureType};
}

std::optional<MediaLibrary> MediaLibrary::fromFolder(const QString &folder, QString *error)
{
    const QFileInfo info(folder);
    if (!info.isDir()) {
        *error = QStringLiteral("%1 is not a directory").arg(folder);
        return std::nullopt;
    }
    MediaLibrary library;
    library.root = info.canonicalFilePath();
    const QDir rootDir(library.root);

    // Group the audio files by their directory, in a stable order.
    QMap<QString, QStringList> filesByDirectory;
    int found = 0;
    QDirIterator it(library.root, QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
    while (it.hasNext() && found < maxFolderFiles) {
        const QString path = it.next();
        if (!isAudioFileName(path))
            continue;
        filesByDirectory[QFileInfo(path).path()].append(QFileInfo(path).fileName());
        ++found;
    }

    for (auto entry = filesByDirectory.begin(); entry != filesByDirectory.end(); ++entry) {
        const QDir dir(entry.key());
        LibraryDirectory directory;
        directory.path = rootDir.relativeFilePath(entry.key());
        if (directory.path.isEmpty())
            directory.path = QStringLiteral(".");
        const QString dirName = dir.dirName();
        const int dash = dirName.indexOf(QLatin1String(" - "));
        if (dash > 0) {
            directory.artist = dirName.left(dash);
            directory.album = dirName.mid(dash + 3);
        } else {
            directory.album = dirName;
            if (directory.path.contains(QLatin1Char('/')))
                directory.artist = QFileInfo(entry.key()).dir().dirName();
        }
        for (const QString &cover : coverNames) {
            const QStringList matches =
                dir.entryList({cover}, QDir::Files | QDir::Readable | QDir::CaseSensitive);
            const QStringList any = matches.isEmpty()
                ? dir.entryList({cover}, QDir::Files | QDir::Readable) : matches;
            if (any.isEmpty())
                continue;
            QFile file(dir.filePath(any.first()));
            if (file.size() > maxCoverBytes || !file.open(QIODevice::ReadOnly))
                continue;
            directory.cover = any.first();
            directory.picture = file.readAll();
            directory.pictureType = pictureTypeFor(directory.picture);
            break;
        }
        QStringList names = entry.value();
        names.sort();
        for (const QString &name : names) {
            Track track;
            track.name = name;
            track.mime = mimeForName(name);
            track.artist = directory.artist;
            track.album = directory.album;
            track.albumArtist = directory.artist;
            nameToSong(name, track);
            track.length = 240.0; // unknown without decoding; WAVE headers tell
            if (track.mime == QLatin1String("audio/wav"))
                readWaveHeader(dir.filePath(name), track);
            if (track.bitrate == 0)
                track.bitrate = bitrateFor(track.mime, track.rate, track.bits, track.channels);
            directory.files.append(track);
        }
        const Track &first = directory.files.first();
        directory.rate = first.rate;
        directory.bits = first.bits;
        directory.channels = first.channels;
        directory.bitrate = first.bitrate;
        library.addDirectory(std::move(directory));
    }
    library.what = QStringLiteral("%1 (%2 files)").arg(library.root).arg(found);
    return library;
}

MediaLibrary MediaLibrary::synthetic(int files)
{
    MediaLibrary library;
    library.root = QStringLiteral("/synthetic");
    const int directories = (files + synthesisFilesPerDirectory - 1) / synthesisFilesPerDirectory;
    int made = 0;
    for (int d = 0; d < directories; ++d) {
        LibraryDirectory directory;
        const QString artist = QStringLiteral("Synthetic Artist %1").arg(d % 97 + 1);
        directory.artist = artist;
        directory.album = QStringLiteral("Album %1").arg(d + 1, 5, 10, QLatin1Char('0'));
        directory.path = artist + QStringLiteral(" - ") + directory.album;
        directory.genre = QStringLiteral("Test");
        directory.date = QString::number(1970 + d % 50);
        directory.bitrate = bitrateFor(QStringLiteral("audio/flac"), 44100, 16, 2);
        for (int f = 0; f < synthesisFilesPerDirectory && made < files; ++f, ++made) {
            Track track;
            track.number = uint(f + 1);
            track.song = QStringLiteral("Track %1").arg(made + 1);
            track.name = QStringLiteral("%1 %2.flac").arg(f + 1, 2, 10, QLatin1Char('0')).arg(track.song);
            track.mime = QStringLiteral("audio/flac");
            track.artist = artist;
            track.album = directory.album;
            track.albumArtist = artist;
            track.genre = directory.genre;
            track.date = directory.date;
            track.length = 120.0 + (made * 37) % 300;
            track.bitrate = directory.bitrate;
            directory.files.append(track);
        }
        library.addDirectory(std::move(directory));
    }
    library.what = QStringLiteral("synthetic (%1 files)").arg(made);
    return library;
}
