#ifndef EMULATOR_TAGREADER_H
#define EMULATOR_TAGREADER_H

#include <QByteArray>
#include <QString>

// What a file's own tags and stream headers say about it. Empty texts and
// zero numbers are what the file does not tell.
struct FileTags
{
    bool readable = false; // the format is known and its headers could be read
    QString title;
    QString artist;
    QString composer;
    QString performer;
    QString album;
    QString albumArtist;
    QString genre;
    QString date;
    uint number = 0;
    uint rate = 0;
    uint bits = 0; // 0 for lossy formats, which have no sample width
    uint channels = 0;
    uint bitrate = 0; // kbit/s
    double length = -1.0; // seconds; negative when unknown
    bool isFloat = false;
    QByteArray picture; // the front cover, else the first picture; empty without one
};

// Reads the tags, audio properties and embedded cover of one audio file.
// Pictures larger than maxPictureBytes are left out; one equal to
// `likelyPicture` is given as that array, without a copy.
FileTags readFileTags(const QString &path, qint64 maxPictureBytes,
                      const QByteArray &likelyPicture = QByteArray());

#endif
