// The media library: the listing, a picture with its raw bytes, and loading
// another folder.
#include "handlers.h"
#include "log.h"
#include "serverSecurity.h"

using namespace Qt::StringLiterals;

namespace libraryHandlers {

// <LibraryGet><LibraryDirectory …><LibraryFile …/>…</LibraryDirectory>…</LibraryGet>;
// with pictures="1" each directory carries its cover inline.
QByteArray get(const Request &request, HandlerContext &context)
{
    const std::optional<bool> pictures =
        request.has("pictures"_L1) ? request.flag("pictures"_L1) : std::optional<bool>(false);
    if (!pictures)
        return plainResult(request, context, false);
    // A response that carries the session's authentication is made afresh.
    SecureSession *security = context.session.security();
    const bool cacheable = !security || !security->authenticationPending();
    QByteArray &cache = context.engine.library.listingCache(*pictures);
    if (cacheable && !cache.isEmpty())
        return cache;
    ResponseWriter writer(request.name, security);
    for (const LibraryDirectory &directory : context.engine.library.directories()) {
        writer.startElement(u"LibraryDirectory"_s);
        writer.text(u"path"_s, directory.path)
            .text(u"hash"_s, directory.hash())
            .integer(u"rate"_s, directory.rate)
            .integer(u"bits"_s, directory.bits)
            .integer(u"channels"_s, directory.channels)
            .integer(u"bitrate"_s, directory.bitrate)
            .escaped(u"artist"_s, directory.artist)
            .escaped(u"composer"_s, directory.composer)
            .escaped(u"performer"_s, directory.performer)
            .escaped(u"album"_s, directory.album)
            .escaped(u"genre"_s, directory.genre)
            .escaped(u"date"_s, directory.date)
            .escaped(u"cover"_s, directory.cover);
        if (*pictures && !directory.picture.isEmpty())
            writer.base64(u"picture"_s, directory.picture);
        for (const Track &file : directory.files) {
            writer.startElement(u"LibraryFile"_s);
            writer.text(u"name"_s, file.name)
                .text(u"hash"_s, file.id())
                .escaped(u"song"_s, file.song)
                .escaped(u"artist"_s, file.artist)
                .escaped(u"composer"_s, file.composer)
                .escaped(u"performer"_s, file.performer)
                .escaped(u"genre"_s, file.genre)
                .escaped(u"date"_s, file.date)
                .real(u"length"_s, file.length)
                .integer(u"number"_s, file.number)
                .escaped(u"cover"_s, file.cover);
            writer.endElement();
        }
        writer.endElement();
    }
    const QByteArray listing = writer.finish();
    if (cacheable)
        cache = listing;
    return listing;
}

// The response line announces `size` and `type`; exactly `size` raw bytes
// follow its line feed. Without a picture the size is 0 and nothing follows.
QByteArray picture(const Request &request, HandlerContext &context)
{
    const MediaLibrary::Picture found = context.engine.library.picture(request.value("path"_L1));
    if (found.bytes.isEmpty()) {
        ResponseWriter writer(request.name, context.session.security());
        writer.integer(u"size"_s, 0);
        return writer.finish();
    }
    // The client stops parsing at this element, so a pending authentication
    // waits for the next response.
    ResponseWriter writer(request.name, nullptr);
    writer.integer(u"size"_s, found.bytes.size()).text(u"type"_s, found.type);
    return writer.finish() + found.bytes;
}

QByteArray load(const Request &request, HandlerContext &context)
{
    QString error;
    std::optional<MediaLibrary> library = MediaLibrary::fromFolder(request.value("value"_L1), &error);
    if (!library) {
        emulog::detail(u"LibraryLoad: "_s + error);
        return plainResult(request, context, false);
    }
    context.engine.library = std::move(*library);
    emulog::info(u"library: "_s + context.engine.library.description());
    return plainResult(request, context, true);
}

} // namespace libraryHandlers
