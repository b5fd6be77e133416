#ifndef TESTS_TAGGEDFIXTURES_H
#define TESTS_TAGGEDFIXTURES_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// Short real audio files with real tags, made at test time: an encoder
// writes the audio, TagLib writes the tags and pictures.
namespace taggedFixtures {

// The audio encoders this machine's converter offers ("flac", "libmp3lame", ...).
QStringList availableEncoders();

// Encodes `seconds` of a tone into path with the converter's arguments
// (codec, sample format, rate, channels); false when it cannot.
bool encode(const QString &path, double seconds, const QStringList &codecArguments);

// FLAC: Vorbis comments (ARTIST twice) and an embedded front cover.
bool tagFlac(const QString &path, const QStringList &fields, const QByteArray &frontCover);
// MP3: an ID3v2.3 tag whose text frames are UTF-16; the first picture is
// marked "other", the second "front cover".
bool tagMp3(const QString &path, const QStringList &fields, const QByteArray &otherPicture,
            const QByteArray &frontCover);
// Any format TagLib writes: the fields only, no picture.
bool tagGeneric(const QString &path, const QStringList &fields);
// MP4: the fields and one cover (MP4 marks no picture type).
bool tagMp4(const QString &path, const QStringList &fields, const QByteArray &cover);

} // namespace taggedFixtures

#endif
