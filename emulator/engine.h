#ifndef EMULATOR_ENGINE_H
#define EMULATOR_ENGINE_H

#include "engineState.h"
#include "mediaLibrary.h"
#include "storedPlaylists.h"

#include <QString>

class LibraryScanner;

// Everything the requests act on, shared by all connections.
struct Engine
{
    EngineState state;
    StoredPlaylists stored;
    MediaLibrary library;
    QString name;    // announced by discovery
    QString version; // the emulator's version
    // Canonical folder under which LibraryLoad may scan; empty refuses every
    // LibraryLoad, so that no client can make the engine walk the whole host.
    QString libraryRoot;
    // Replaces `library` off the event loop; null refuses LibraryLoad.
    LibraryScanner *scanner = nullptr;

    // The library's entry for a URI, else a track guessed from the URI.
    Track resolve(const QString &uri) const
    {
        const std::optional<Track> known = library.find(uri);
        return known ? *known : trackForUri(uri);
    }
};

class SecureSession;

// What a handler may ask of the connection that carried the request.
class Session
{
public:
    virtual ~Session() = default;
    // The connection's secure session, null without --keys.
    virtual SecureSession *security() = 0;
    // False when a subscription is refused: too many hold one.
    virtual bool setStatusSubscribed(bool subscribed) = 0;
    // The peer's address for log lines.
    virtual QString peer() const = 0;
};

#endif
