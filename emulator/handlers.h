#ifndef EMULATOR_HANDLERS_H
#define EMULATOR_HANDLERS_H

#include "engine.h"
#include "request.h"
#include "response.h"
#include "responseWriter.h"
#include "settingsCatalog.h"

#include <QByteArray>

#include <functional>

struct HandlerContext
{
    Engine &engine;
    Session &session;
};

// A request handler returns the complete response: one document, or for
// LibraryPicture the document followed by the raw picture bytes.
using Handler = std::function<QByteArray(const Request &, HandlerContext &)>;
// The handlers of answers whose size grows with the engine's data (listings)
// give them piece by piece.
using StreamHandler = std::function<std::unique_ptr<ResponseStream>(const Request &, HandlerContext &)>;

// The plain result form for the request's element.
inline QByteArray plainResult(const Request &request, HandlerContext &context, bool ok)
{
    return ResponseWriter::result(request.name, ok, context.session.security());
}

namespace engineHandlers {
QByteArray getInfo(const Request &, HandlerContext &);
QByteArray reset(const Request &, HandlerContext &);
QByteArray configurationLoad(const Request &, HandlerContext &);
QByteArray loadRemovable(const Request &, HandlerContext &);
QByteArray state(const Request &, HandlerContext &);
QByteArray status(const Request &, HandlerContext &);
} // namespace engineHandlers

namespace transportHandlers {
QByteArray play(const Request &, HandlerContext &);
QByteArray pause(const Request &, HandlerContext &);
QByteArray stop(const Request &, HandlerContext &);
QByteArray previous(const Request &, HandlerContext &);
QByteArray next(const Request &, HandlerContext &);
QByteArray backward(const Request &, HandlerContext &);
QByteArray forward(const Request &, HandlerContext &);
QByteArray seek(const Request &, HandlerContext &);
QByteArray selectTrack(const Request &, HandlerContext &);
QByteArray volume(const Request &, HandlerContext &);
QByteArray volumeUp(const Request &, HandlerContext &);
QByteArray volumeDown(const Request &, HandlerContext &);
QByteArray volumeMute(const Request &, HandlerContext &);
QByteArray volumeRange(const Request &, HandlerContext &);
} // namespace transportHandlers

namespace playlistHandlers {
QByteArray add(const Request &, HandlerContext &);
QByteArray playNextUri(const Request &, HandlerContext &);
QByteArray remove(const Request &, HandlerContext &);
QByteArray moveUp(const Request &, HandlerContext &);
QByteArray moveDown(const Request &, HandlerContext &);
QByteArray clear(const Request &, HandlerContext &);
std::unique_ptr<ResponseStream> get(const Request &, HandlerContext &);
} // namespace playlistHandlers

namespace storedPlaylistHandlers {
QByteArray save(const Request &, HandlerContext &);
QByteArray load(const Request &, HandlerContext &);
QByteArray remove(const Request &, HandlerContext &);
QByteArray list(const Request &, HandlerContext &);
std::unique_ptr<ResponseStream> getSingle(const Request &, HandlerContext &);
std::unique_ptr<ResponseStream> getAll(const Request &, HandlerContext &);
QByteArray upload(const Request &, HandlerContext &);
} // namespace storedPlaylistHandlers

namespace libraryHandlers {
std::unique_ptr<ResponseStream> get(const Request &, HandlerContext &);
QByteArray picture(const Request &, HandlerContext &);
QByteArray load(const Request &, HandlerContext &);
} // namespace libraryHandlers

// The settings rows share a few shapes; these build their handlers.
namespace settingsHandlers {
// <Root><ItemName index name value/>…</Root>
Handler choiceList(const QString &item, const QList<Choice> &choices);
// Sets a value in [0, count): an index into a list, or a numbered choice.
Handler setInRange(int EngineSettings::*field, int count);
// Sets a flag from "0" or "1".
Handler setFlag(bool EngineSettings::*field);
QByteArray getRates(const Request &, HandlerContext &);
QByteArray getInputs(const Request &, HandlerContext &);
QByteArray matrixListProfiles(const Request &, HandlerContext &);
QByteArray matrixGetProfile(const Request &, HandlerContext &);
QByteArray matrixSetProfile(const Request &, HandlerContext &);
QByteArray getDisplay(const Request &, HandlerContext &);
QByteArray getTransport(const Request &, HandlerContext &);
QByteArray setTransport(const Request &, HandlerContext &);
} // namespace settingsHandlers

#endif
