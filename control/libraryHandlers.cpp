// Library listings, the library picture and the playlists.
#include "clControlInterface.h"
#include "attributeReaders.h"

#include <QXmlStreamAttributes>

using namespace attr;
using L = QLatin1String;

void clControlInterface::handleLibraryDirectory(const QXmlStreamAttributes &a)
{
    emit libraryDirectory(text(a, L("path")), text(a, L("hash")), toUInt(a, L("rate")),
                          toUInt(a, L("bits")), toUInt(a, L("channels")),
                          toUInt(a, L("bitrate")), unescapedText(a, L("artist")),
                          unescapedText(a, L("composer")), unescapedText(a, L("performer")),
                          unescapedText(a, L("album")), unescapedText(a, L("genre")),
                          unescapedText(a, L("date")), unescapedText(a, L("cover")));
    emitInlinePicture(a);
}

void clControlInterface::handleLibraryFile(const QXmlStreamAttributes &a)
{
    emit libraryFile(text(a, L("name")), text(a, L("hash")), unescapedText(a, L("song")),
                     unescapedText(a, L("artist")), unescapedText(a, L("composer")),
                     unescapedText(a, L("performer")), unescapedText(a, L("genre")),
                     unescapedText(a, L("date")), toDouble(a, L("length")),
                     toUInt(a, L("number")), unescapedText(a, L("cover")));
    emitInlinePicture(a);
}

void clControlInterface::emitInlinePicture(const QXmlStreamAttributes &a)
{
    const QByteArray encoded = text(a, L("picture")).toUtf8();
    if (!encoded.isEmpty())
        emit libraryPicture(QString(), QByteArray::fromBase64(encoded));
}

void clControlInterface::handleLibraryPicture(const QXmlStreamAttributes &a)
{
    const int size = toInt(a, L("size"));
    if (size > 0)
        startPayload(size, text(a, L("type")));
    else
        emit libraryPicture(QString(), QByteArray());
}

void clControlInterface::handlePlaylistGet(const QXmlStreamAttributes &a)
{
    playlistIsAlbum = signedFlag(a, L("album"));
}

void clControlInterface::handlePlaylistItem(const QXmlStreamAttributes &a)
{
    emit playlistItem(toUInt(a, L("index")), toUInt(a, L("rate")), toUInt(a, L("bits")),
                      toUInt(a, L("channels")), toUInt(a, L("bitrate")), readUri(a),
                      text(a, L("mime")), unescapedText(a, L("artist")),
                      unescapedText(a, L("composer")), unescapedText(a, L("performer")),
                      unescapedText(a, L("album")), unescapedText(a, L("song")),
                      toDouble(a, L("length")), unescapedText(a, L("cover")),
                      base64Bytes(a, L("picture")));
}

void clControlInterface::handlePlaylistName(const QXmlStreamAttributes &a)
{
    playlistNames.append(text(a, L("name")));
}

void clControlInterface::handlePlaylistBegin(const QXmlStreamAttributes &a)
{
    emit playlistBegin(text(a, L("name")));
}

void clControlInterface::handlePlaylistTrack(const QXmlStreamAttributes &a)
{
    emit playlistEntry(text(a, L("type")), text(a, L("uri")), text(a, L("mime_type")),
                       text(a, L("cover")), toDouble(a, L("length")),
                       toULongLong(a, L("frames")), flag(a, L("float")), flag(a, L("sdm")),
                       toUInt(a, L("rate")), toUInt(a, L("bits")), toUInt(a, L("channels")),
                       toUInt(a, L("bitrate")), toDouble(a, L("track_gain")),
                       toDouble(a, L("album_gain")), unescapedText(a, L("artist")),
                       unescapedText(a, L("composer")), unescapedText(a, L("performer")),
                       unescapedText(a, L("album_artist")), unescapedText(a, L("album")),
                       unescapedText(a, L("song")), unescapedText(a, L("genre")),
                       unescapedText(a, L("date")));
}
