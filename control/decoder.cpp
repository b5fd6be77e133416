// The response stream decoder: bytes → lines → XML tokens → handlers → signals.
#include "clControlInterface.h"
#include "attributeReaders.h"
#include "clSessionSecurity.h"

#include <QTcpSocket>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>

namespace {

// A picture larger than this is not reserved up front; the buffer grows as
// bytes arrive, so a bogus announcement cannot exhaust memory.
constexpr int maxPictureReserve = 16 * 1024 * 1024;

// Cover art is a few megabytes at most; a larger announcement is refused
// rather than collected.
constexpr int maxPictureBytes = 64 * 1024 * 1024;

// The most the decoder holds of one line, tag, comment or text run before the
// reader may take it. An element carrying an inline cover in base64 stays far
// below this; a peer that never ends its element is cut off here instead of
// growing the client without limit.
constexpr qsizetype maxItemBytes = 16 * 1024 * 1024;

// A long line (a whole listing on one line) goes to the reader in pieces of
// about this size, each cut after a complete element, so neither the line
// nor the reader's copy of it is ever held whole.
constexpr qsizetype feedPieceBytes = 64 * 1024;

// Far deeper than any answer nests; each open element costs the reader and
// the decoder memory that a peer could otherwise grow without end.
constexpr qsizetype maxElementDepth = 100000;

// Far more than any answer carries on one element; the reader's cost grows
// with the square of an element's attributes, so more make the document an
// error before the reader sees them.
constexpr int maxAttributes = 1000;

} // namespace

// Start elements, tried in this order; an element no rule claims is a plain result.
const clControlInterface::StartRule clControlInterface::startRules[] = {
    {QLatin1String("SessionAuthentication"), {}, {}, &clControlInterface::startSessionAuthentication},
    {QLatin1String("GetInfo"), {}, {}, &clControlInterface::handleGetInfo},
    {QLatin1String("State"), {}, {}, &clControlInterface::handleState},
    {QLatin1String("Status"), {}, {}, &clControlInterface::handleStatus},
    {QLatin1String("LibraryGet"), {}, {}, nullptr},
    {QLatin1String("LibraryDirectory"), {}, {}, &clControlInterface::handleLibraryDirectory},
    {QLatin1String("LibraryFile"), {}, {}, &clControlInterface::handleLibraryFile},
    {QLatin1String("LibraryPicture"), {}, {}, &clControlInterface::handleLibraryPicture},
    {QLatin1String("PlaylistGet"), {}, {}, &clControlInterface::handlePlaylistGet},
    {QLatin1String("PlaylistItem"), {}, {}, &clControlInterface::handlePlaylistItem},
    {QLatin1String("Playlist"), QLatin1String("PlaylistGetList"), {}, &clControlInterface::handlePlaylistName},
    {QLatin1String("Playlist"), QLatin1String("PlaylistGetSingle"), QLatin1String("PlaylistGetAll"),
     &clControlInterface::handlePlaylistBegin},
    {QLatin1String("track"), QLatin1String("Playlist"), {}, &clControlInterface::handlePlaylistTrack},
    {QLatin1String("MatrixProfile"), {}, {}, &clControlInterface::handleMatrixProfile},
    {QLatin1String("MatrixGetProfile"), {}, {}, &clControlInterface::handleMatrixGetProfile},
    {QLatin1String("GetModes"), {}, {}, nullptr},
    {QLatin1String("ModesItem"), {}, {}, &clControlInterface::handleModesItem},
    {QLatin1String("GetFilters"), {}, {}, nullptr},
    {QLatin1String("FiltersItem"), {}, {}, &clControlInterface::handleFiltersItem},
    {QLatin1String("GetShapers"), {}, {}, nullptr},
    {QLatin1String("ShapersItem"), {}, {}, &clControlInterface::handleShapersItem},
    {QLatin1String("GetRates"), {}, {}, nullptr},
    {QLatin1String("RatesItem"), {}, {}, &clControlInterface::handleRatesItem},
    {QLatin1String("VolumeRange"), {}, {}, &clControlInterface::handleVolumeRange},
    {QLatin1String("GetDisplay"), {}, {}, &clControlInterface::handleGetDisplay},
    {QLatin1String("GetTransport"), {}, {}, &clControlInterface::handleGetTransport},
    {QLatin1String("GetInputs"), {}, {}, nullptr},
    {QLatin1String("InputsItem"), {}, {}, &clControlInterface::handleInputsItem},
};

// End elements that close a list or a command, and the signal each emits.
const clControlInterface::EndRule clControlInterface::endRules[] = {
    {QLatin1String("LibraryDirectory"), &clControlInterface::libraryDirectoryEnd},
    {QLatin1String("LibraryGet"), &clControlInterface::libraryEnd},
    {QLatin1String("Playlist"), static_cast<void (clControlInterface::*)()>(&clControlInterface::playlistEnd)},
    {QLatin1String("MatrixListProfiles"), &clControlInterface::matrixProfileEnd},
    {QLatin1String("GetModes"), &clControlInterface::modesEnd},
    {QLatin1String("GetFilters"), &clControlInterface::filtersEnd},
    {QLatin1String("GetShapers"), &clControlInterface::shapersEnd},
    {QLatin1String("GetRates"), &clControlInterface::ratesEnd},
    {QLatin1String("GetInputs"), &clControlInterface::inputsEnd},
};

void clControlInterface::onReadyRead()
{
    feed(controlSocket->readAll());
}

void clControlInterface::feed(QByteArrayView bytes)
{
    receiveBuffer.append(bytes);

    if (pictureBytesPending > 0) {
        takePayload();
        return;
    }

    // Bytes are scanned once each and handed over by offset; the buffer is
    // compacted once per read. A stretch goes to the reader when a line ends
    // outside markup, or after a complete element once a line has grown long.
    // Where the stretches end depends only on the bytes, never on how they
    // were split into reads, so the signals do not either.
    qsizetype fed = 0;
    qsizetype at = receiveScanned;
    while (xmlReader && at < receiveBuffer.size()) {
        if (!skippingLine) {
            const char *data = receiveBuffer.constData();
            at += markupScanner.quietRun(data + at, data + receiveBuffer.size());
            if (at - fed > maxItemBytes) {
                refuse(QStringLiteral("response item longer than the limit of %1 bytes").arg(maxItemBytes));
                continue;
            }
            if (at == receiveBuffer.size())
                break;
        }
        if (skippingLine) {
            // The rest of the line is dropped as it arrives, never held.
            const char *data = receiveBuffer.constData();
            const void *lineFeed = std::memchr(data + at, '\n', size_t(receiveBuffer.size() - at));
            at = lineFeed ? static_cast<const char *>(lineFeed) - data + 1 : receiveBuffer.size();
            fed = at;
            if (!lineFeed)
                break;
            skippingLine = false;
            if (pictureBytesPending > 0)
                break;
            continue;
        }
        const char c = receiveBuffer.at(at++);
        const bool closed = markupScanner.advance(c);
        if (markupScanner.attributeCount() > maxAttributes) {
            // The element never reaches the reader; its document is in error.
            fed = at;
            xmlReader->clear();
            markupScanner.reset();
            skippingLine = true;
            emit error(QStringLiteral("response element with more than %1 attributes").arg(maxAttributes));
            continue;
        }
        const bool lineEnd = c == '\n' && markupScanner.inText();
        if (lineEnd || (closed && at - fed >= feedPieceBytes)) {
            const bool ended = decodePiece(QByteArrayView(receiveBuffer).sliced(fed, at - fed));
            fed = at;
            if (ended) {
                markupScanner.reset();
                skippingLine = !lineEnd;
                if (lineEnd && pictureBytesPending > 0)
                    break;
            }
        } else if (at - fed > maxItemBytes) {
            refuse(QStringLiteral("response item longer than the limit of %1 bytes").arg(maxItemBytes));
        }
    }
    if (!xmlReader) {
        // The connection is gone; nothing left here will be read.
        receiveBuffer.clear();
        receiveScanned = 0;
        return;
    }
    receiveBuffer.remove(0, fed);
    receiveScanned = at - fed;

    // Picture bytes that came with the announcing line are already here;
    // nothing may follow them on the wire, so take them now.
    if (pictureBytesPending > 0)
        takePayload();
}

void clControlInterface::refuse(const QString &message)
{
    // What follows cannot be decoded any more, so the connection ends here.
    receiveBuffer.clear();
    receiveScanned = 0;
    skippingLine = false;
    markupScanner.reset();
    pictureBytesPending = 0;
    pictureData.clear();
    xmlReader.reset();
    emit error(message);
    controlSocket->abort();
}

void clControlInterface::resetDecoder()
{
    // Whatever a lost connection left half read belongs to no later answer.
    receiveBuffer.clear();
    receiveScanned = 0;
    skippingLine = false;
    markupScanner.reset();
    pictureBytesPending = 0;
    pictureData.clear();
    elementStack.clear();
}

void clControlInterface::takePayload()
{
    // Picture bytes move out of the receive buffer as they arrive, so the
    // picture is never held twice.
    const qsizetype taken = std::min<qsizetype>(pictureBytesPending, receiveBuffer.size());
    pictureData.append(receiveBuffer.constData(), taken);
    receiveBuffer.remove(0, taken);
    receiveScanned = 0;
    pictureBytesPending -= int(taken);
    if (pictureBytesPending > 0)
        return;

    const QString type = pictureType;
    const QByteArray data = pictureData;
    pictureType = QString();
    pictureData.clear();
    emit libraryPicture(type, data);
    emit endOfData();
}

// Hands a stretch to the reader and walks the tokens it completes; true when
// the reader's document ended in it (finished, failed, or gave way to picture
// bytes) or the reader is gone.
bool clControlInterface::decodePiece(QByteArrayView piece)
{
    xmlReader->addData(QString::fromUtf8(piece));
    // A receiver may reconnect (dropping the reader) or a handler may switch
    // to picture bytes; either ends the walk over this stretch.
    while (xmlReader && pictureBytesPending == 0) {
        switch (xmlReader->readNext()) {
        case QXmlStreamReader::NoToken:
            return false;
        case QXmlStreamReader::Invalid:
            if (xmlReader->error() != QXmlStreamReader::PrematureEndOfDocumentError) {
                const QString message = xmlReader->errorString();
                xmlReader->clear();
                emit error(message);
                return true;
            }
            return false;
        case QXmlStreamReader::EndDocument:
            xmlReader->clear();
            if (probing)
                probeEndDocument();
            else
                emit endOfResponse();
            return true;
        case QXmlStreamReader::StartElement:
            handleStartElement();
            break;
        case QXmlStreamReader::EndElement:
            handleEndElement();
            break;
        default:
            break;
        }
    }
    return true;
}

void clControlInterface::handleStartElement()
{
    if (elementStack.size() >= maxElementDepth) {
        refuse(QStringLiteral("response nests elements deeper than %1").arg(maxElementDepth));
        return;
    }
    const QString name = xmlReader->name().toString();
    if (probing) {
        probeStartElement(name);
        return;
    }
    const QString parent = elementStack.isEmpty() ? QString() : elementStack.last();
    const QXmlStreamAttributes attributes = xmlReader->attributes();

    const auto matches = [&](const StartRule &rule) {
        if (rule.name != name)
            return false;
        return rule.parent.isEmpty() || rule.parent == parent
               || (!rule.otherParent.isEmpty() && rule.otherParent == parent);
    };
    const auto rule = std::find_if(std::begin(startRules), std::end(startRules), matches);
    if (rule == std::end(startRules))
        handleResult(name, attributes);
    else if (rule->handler)
        (this->*rule->handler)(attributes);

    if (pictureBytesPending > 0)
        return;
    if (name == QLatin1String("metadata") && parent == QLatin1String("Status"))
        handleStatusMetadata(attributes);
    elementStack.append(name);
}

void clControlInterface::handleResult(const QString &name, const QXmlStreamAttributes &attributes)
{
    lastResult = attr::text(attributes, QLatin1String("result"));
    if (lastResult == QLatin1String("Error")) {
        // Never null: receivers tell a rejection from "OK" by that.
        QString detail = xmlReader->text().toString();
        if (detail.isNull())
            detail = QStringLiteral("");
        emit response(name, detail);
    } else if (lastResult == QLatin1String("OK"))
        emit response(name, QString());
}

void clControlInterface::handleEndElement()
{
    if (!elementStack.isEmpty())
        elementStack.removeLast();

    if (probing)
        return;
    const QStringView name = xmlReader->name();
    const bool succeeded = lastResult == QLatin1String("OK");
    if (name == QLatin1String("PlaylistGet")) {
        emit playlistEnd(playlistIsAlbum);
    } else if (name == QLatin1String("PlaylistGetList")) {
        emit playlists(playlistNames);
    } else if (name == QLatin1String("Play") || name == QLatin1String("SelectTrack")) {
        if (succeeded)
            emit playComplete();
    } else if (name == QLatin1String("Stop")) {
        if (succeeded)
            emit stopComplete();
    } else {
        for (const EndRule &rule : endRules) {
            if (rule.name == name) {
                emit(this->*rule.signal)();
                break;
            }
        }
    }
}

QString clControlInterface::readUri(const QXmlStreamAttributes &attributes)
{
    const QString secureUri = attr::text(attributes, QLatin1String("secure_uri"));
    if (secureUri.isEmpty() || !isAuthenticated)
        return attr::text(attributes, QLatin1String("uri"));
    try {
        return security->decrypt(secureUri, attr::text(attributes, QLatin1String("nonce")));
    } catch (...) {
        // The item still goes out, without its URI; the stream goes on.
        emit error(QStringLiteral("failed to decrypt secure value"));
        return QString();
    }
}

void clControlInterface::startSessionAuthentication(const QXmlStreamAttributes &)
{
    handleSessionAuthentication();
}

void clControlInterface::startPayload(int size, const QString &type)
{
    if (size > maxPictureBytes) {
        refuse(QStringLiteral("picture of %1 bytes is larger than the limit").arg(size));
        return;
    }
    pictureBytesPending = size;
    pictureType = type;
    pictureData.clear();
    pictureData.reserve(std::min(size, maxPictureReserve));
    xmlReader->clear();
}
