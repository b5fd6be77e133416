// Fields are "KEY=value" texts; a key given twice makes a multi-valued field.
#include "taggedFixtures.h"

#include <QFile>
#include <QIODevice>
#include <QHash>
#include <QProcess>

#include <attachedpictureframe.h>
#include <fileref.h>
#include <flacfile.h>
#include <flacpicture.h>
#include <id3v2framefactory.h>
#include <id3v2tag.h>
#include <mp4coverart.h>
#include <mp4file.h>
#include <mpegfile.h>
#include <textidentificationframe.h>
#include <tpropertymap.h>

namespace taggedFixtures {
namespace {

constexpr int converterTimeoutMs = 30000; // a second of audio takes a fraction of that

TagLib::String text(const QString &value)
{
    return TagLib::String(value.toStdString(), TagLib::String::UTF8);
}

TagLib::ByteVector bytes(const QByteArray &data)
{
    return TagLib::ByteVector(data.constData(), uint(data.size()));
}

TagLib::PropertyMap propertyMap(const QStringList &fields)
{
    TagLib::PropertyMap map;
    for (const QString &field : fields) {
        const QString key = field.section(QLatin1Char('='), 0, 0);
        map[text(key)].append(text(field.section(QLatin1Char('='), 1)));
    }
    return map;
}

QString frameIdFor(const QString &key)
{
    static const QHash<QString, QString> ids = {
        {"TITLE", "TIT2"}, {"ARTIST", "TPE1"}, {"COMPOSER", "TCOM"}, {"ALBUM", "TALB"},
        {"ALBUMARTIST", "TPE2"}, {"GENRE", "TCON"}, {"DATE", "TYER"}, {"TRACKNUMBER", "TRCK"}};
    return ids.value(key);
}

TagLib::ID3v2::AttachedPictureFrame *pictureFrame(const QByteArray &data,
                                                  TagLib::ID3v2::AttachedPictureFrame::Type type)
{
    auto *frame = new TagLib::ID3v2::AttachedPictureFrame;
    frame->setTextEncoding(TagLib::String::UTF16);
    frame->setMimeType(data.startsWith("\x89PNG") ? "image/png" : "image/jpeg");
    frame->setType(type);
    frame->setPicture(bytes(data));
    return frame;
}

} // namespace

QStringList availableEncoders()
{
    QProcess converter;
    converter.start(QStringLiteral("ffmpeg"), {"-hide_banner", "-encoders"});
    if (!converter.waitForFinished(converterTimeoutMs) || converter.exitCode() != 0)
        return {};
    QStringList encoders;
    for (const QByteArray &line : converter.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() >= 2 && words.at(0).startsWith('A'))
            encoders.append(QString::fromLatin1(words.at(1)));
    }
    return encoders;
}

bool encode(const QString &path, double seconds, const QStringList &codecArguments)
{
    QProcess converter;
    converter.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    converter.start(QStringLiteral("ffmpeg"),
                    QStringList{"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                QStringLiteral("sine=frequency=440:duration=%1").arg(seconds),
                                "-map_metadata", "-1", "-fflags", "+bitexact"}
                        + codecArguments + QStringList{path});
    return converter.waitForFinished(converterTimeoutMs) && converter.exitStatus() == QProcess::NormalExit
           && converter.exitCode() == 0;
}

bool tagFlac(const QString &path, const QStringList &fields, const QByteArray &frontCover)
{
    TagLib::FLAC::File file(QFile::encodeName(path).constData());
    if (!file.isValid())
        return false;
    file.setProperties(propertyMap(fields));
    if (!frontCover.isEmpty()) {
        auto *picture = new TagLib::FLAC::Picture;
        picture->setType(TagLib::FLAC::Picture::FrontCover);
        picture->setMimeType("image/png");
        picture->setData(bytes(frontCover));
        file.addPicture(picture);
    }
    return file.save();
}

bool tagMp3(const QString &path, const QStringList &fields, const QByteArray &otherPicture,
            const QByteArray &frontCover)
{
    TagLib::MPEG::File file(QFile::encodeName(path).constData());
    if (!file.isValid())
        return false;
    TagLib::ID3v2::Tag *tag = file.ID3v2Tag(true);
    for (const QString &field : fields) {
        const QString id = frameIdFor(field.section(QLatin1Char('='), 0, 0));
        if (id.isEmpty())
            return false;
        auto *frame = new TagLib::ID3v2::TextIdentificationFrame(
            TagLib::ByteVector(id.toLatin1().constData(), 4), TagLib::String::UTF16);
        frame->setText(text(field.section(QLatin1Char('='), 1)));
        tag->addFrame(frame);
    }
    tag->addFrame(pictureFrame(otherPicture, TagLib::ID3v2::AttachedPictureFrame::Other));
    tag->addFrame(pictureFrame(frontCover, TagLib::ID3v2::AttachedPictureFrame::FrontCover));
    return file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, TagLib::ID3v2::v3);
}

bool tagGeneric(const QString &path, const QStringList &fields)
{
    TagLib::FileRef file(QFile::encodeName(path).constData());
    if (file.isNull())
        return false;
    file.file()->setProperties(propertyMap(fields));
    return file.save();
}

bool tagMp4(const QString &path, const QStringList &fields, const QByteArray &cover)
{
    TagLib::MP4::File file(QFile::encodeName(path).constData());
    if (!file.isValid())
        return false;
    file.setProperties(propertyMap(fields));
    TagLib::MP4::CoverArtList covers;
    covers.append(TagLib::MP4::CoverArt(
        cover.startsWith("\x89PNG") ? TagLib::MP4::CoverArt::PNG : TagLib::MP4::CoverArt::JPEG,
        bytes(cover)));
    file.tag()->setItem("covr", covers);
    return file.save();
}

} // namespace taggedFixtures
