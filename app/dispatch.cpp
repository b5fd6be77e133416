// The command line after the host: one option with its value, or a list of
// media locations to queue.
#include "clControlApplication.h"
#include "clControlInterface.h"
#include "playlistFile.h"
#include "print.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariantHash>

// What an option's row needs: the interface and the value after the option,
// converted leniently (text that is not a number gives 0).
struct clControlApplication::Command
{
    clControlApplication &app;
    clControlInterface &interface;
    QString value;

    int integer() const { return value.toInt(nullptr, 10); }
    bool flag() const { return integer() != 0; }
    double real() const { return value.toDouble(); }
};

const clControlApplication::Option clControlApplication::options[] = {
    {"--get-info", [](Command &c) { c.interface.getInfo(); }},
    {"--reset", [](Command &c) { c.interface.reset(); }},
    {"--configuration-load", [](Command &c) { c.interface.configurationLoad(c.value); }},
    {"--library-load", [](Command &c) { c.interface.libraryLoad(c.value); }},
    {"--library-get", [](Command &c) { c.interface.libraryGet(false); }},
    {"--library-picture", [](Command &c) { c.interface.getLibraryPicture(c.value); }},
    {"--playlist-remove", [](Command &c) { c.interface.playlistRemove(c.integer()); }},
    {"--playlist-move-up", [](Command &c) { c.interface.playlistMoveUp(c.integer()); }},
    {"--playlist-move-down", [](Command &c) { c.interface.playlistMoveDown(c.integer()); }},
    {"--playlist-get", [](Command &c) { c.interface.playlistGet(false); }},
    {"--playlist-get-single", [](Command &c) { c.interface.playlistGetSingle(c.value); }},
    {"--playlist-get-all", [](Command &c) { c.interface.playlistGetAll(); }},
    {"--playlist-list", [](Command &c) { c.interface.playlistGetList(); }},
    {"--playlist-load", [](Command &c) { c.interface.playlistLoad(c.value); }},
    {"--playlist-save", [](Command &c) { c.interface.playlistSave(c.value); }},
    {"--playlist-delete", [](Command &c) { c.interface.playlistDelete(c.value); }},
    {"--playlist-upload",
     [](Command &c) {
         // Uploading nothing or a damaged text over the engine's copy would
         // lose the stored playlist, so a file that fails the checks sends nothing.
         const PlaylistFile file = readPlaylistFile(c.value);
         if (!file.error.isEmpty()) {
             print("error: %s", file.error.toUtf8().constData());
             c.app.finish(ExitFailure);
             return;
         }
         c.interface.playlistUpload(QFileInfo(c.value).fileName(), file.data);
     }},
    {"--playlist-clear", [](Command &c) { c.interface.playlistClear(); }},
    {"--matrix-list", [](Command &c) { c.interface.matrixListProfiles(); }},
    {"--get-matrix", [](Command &c) { c.interface.matrixGetProfile(); }},
    {"--set-matrix", [](Command &c) { c.interface.matrixSetProfile(c.value); }},
    {"--select-track", [](Command &c) { c.interface.selectTrack(c.integer()); }},
    {"--load-removable", [](Command &c) { c.interface.loadRemovable(); }},
    {"--play", [](Command &c) { c.interface.play(false); }},
    {"--play-next-uri", [](Command &c) { c.interface.playNextUri(c.value, QVariantHash(), false); }},
    {"--pause", [](Command &c) { c.interface.pause(); }},
    {"--stop", [](Command &c) { c.interface.stop(); }},
    {"--previous", [](Command &c) { c.interface.previous(); }},
    {"--next", [](Command &c) { c.interface.next(); }},
    {"--backward", [](Command &c) { c.interface.backward(); }},
    {"--forward", [](Command &c) { c.interface.forward(); }},
    {"--seek", [](Command &c) { c.interface.seek(c.integer()); }},
    {"--volume-down", [](Command &c) { c.interface.volumeDown(); }},
    {"--volume-up", [](Command &c) { c.interface.volumeUp(); }},
    {"--mute", [](Command &c) { c.interface.volumeMute(); }},
    {"--volume", [](Command &c) { c.interface.volume(c.real()); }},
    {"--state", [](Command &c) { c.interface.state(); }},
    {"--status",
     [](Command &c) {
         c.app.statusSubscribed = true;
         c.interface.status(true);
     }},
    {"--get-status",
     [](Command &c) {
         c.app.statusSubscribed = false;
         c.interface.status(false);
     }},
    {"--set-mode", [](Command &c) { c.interface.setMode(c.integer()); }},
    {"--get-modes", [](Command &c) { c.interface.getModes(); }},
    {"--set-filter", [](Command &c) { c.interface.setFilter(c.integer()); }},
    {"--get-filters", [](Command &c) { c.interface.getFilters(); }},
    {"--set-shaping", [](Command &c) { c.interface.setShaping(c.integer()); }},
    {"--get-shapers", [](Command &c) { c.interface.getShapers(); }},
    {"--set-rate", [](Command &c) { c.interface.setRate(c.integer()); }},
    {"--get-rates", [](Command &c) { c.interface.getRates(); }},
    {"--volume-range", [](Command &c) { c.interface.volumeRange(); }},
    {"--set-invert", [](Command &c) { c.interface.setInvert(c.flag()); }},
    {"--set-adaptive", [](Command &c) { c.interface.setAdaptiveVolume(c.flag()); }},
    {"--set-repeat", [](Command &c) { c.interface.setRepeat(c.integer()); }},
    {"--set-random", [](Command &c) { c.interface.setRandom(c.flag()); }},
    {"--set-display", [](Command &c) { c.interface.setDisplay(c.integer()); }},
    {"--get-display", [](Command &c) { c.interface.getDisplay(); }},
    {"--get-transport", [](Command &c) { c.interface.getTransport(); }},
    {"--set-transport",
     [](Command &c) {
         const QString arg = c.app.arguments.isEmpty() ? QString() : c.app.arguments.takeFirst();
         c.interface.setTransport(c.integer(), arg);
     }},
    {"--get-inputs", [](Command &c) { c.interface.getInputs(); }},
};

void clControlApplication::onConnected()
{
    if (arguments.isEmpty()) {
        print("empty argument list");
        finish(ExitUsage);
        return;
    }
    if (arguments.first().startsWith(QLatin1String("--")))
        runOption();
    else
        runQueue();
}

void clControlApplication::runOption()
{
    // Only one option runs; its value is consumed whether it is used or not.
    const QString name = arguments.takeFirst();
    Command command{*this, *interface, arguments.isEmpty() ? QString() : arguments.takeFirst()};
    for (const Option &option : options) {
        if (name == QLatin1String(option.name)) {
            option.run(command);
            return;
        }
    }
    finish(ExitUsage);
}

void clControlApplication::runQueue()
{
    static const char *const uriPrefixes[] = {"file:", "http:", "https:", "audio:"};
    bool queued = false;
    int sent = 0;
    for (const QString &argument : QStringList(arguments)) {
        if (argument == QLatin1String("-q")) {
            queued = true;
            continue;
        }
        QString uri = argument;
        const bool isUri = std::any_of(std::begin(uriPrefixes), std::end(uriPrefixes),
                                       [&](const char *prefix) {
                                           return argument.startsWith(QLatin1String(prefix));
                                       });
        if (!isUri) {
            const QString path = QFileInfo(argument).canonicalFilePath();
            // An empty URI would queue nothing useful and hide the typo.
            if (path.isEmpty()) {
                print("error: %s: no such file or directory", argument.toUtf8().constData());
                exitStatus = ExitFailure;
                continue;
            }
            uri = QDir::toNativeSeparators(path);
        }
        interface->playlistAdd(uri, queued, false, QVariantHash(), false, false);
        ++sent;
    }
    // Without a request no answer will come to end the run.
    if (sent == 0)
        finish(exitStatus == ExitSuccess ? ExitUsage : exitStatus);
}

void clControlApplication::onError(QString message)
{
    print("error: %s", message.toUtf8().constData());
    finish(ExitFailure);
}

void clControlApplication::onResponse(QString element, QString detail)
{
    if (!detail.isEmpty())
        print("%s: %s", element.toUtf8().constData(), detail.toUtf8().constData());
    // The decoder passes a null detail with "OK" only.
    finish(detail.isNull() ? ExitSuccess : ExitRejected);
}

void clControlApplication::onEndOfResponse()
{
    if (!statusSubscribed)
        finish(ExitSuccess);
}

void clControlApplication::onEndOfData()
{
    finish(ExitSuccess);
}
