// The exact bytes of every request document on the wire.

#include "clControlInterface.h"
#include "decoderRig.h"

#include <QTest>

#include <functional>

using Request = std::function<void(clControlInterface &)>;
Q_DECLARE_METATYPE(Request)

namespace {

const QByteArray declaration = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

QByteArray request(const QByteArray &root)
{
    return declaration + root + '\n';
}

} // namespace

class tst_requestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void catalogue_data();
    void catalogue();
    void metadataChild();
    void twoRequestsAreTwoDocuments();
    void nothingIsWrittenBeforeConnected();
};

void tst_requestCatalogue::catalogue_data()
{
    QTest::addColumn<Request>("call");
    QTest::addColumn<QByteArray>("root");

    auto row = [](const char *name, Request call, const char *root) {
        QTest::newRow(name) << call << QByteArray(root);
    };
    const QVariantHash none;

    row("GetInfo", [](auto &c) { c.getInfo(); }, "<GetInfo/>");
    row("Reset", [](auto &c) { c.reset(); }, "<Reset/>");
    row("ConfigurationLoad", [](auto &c) { c.configurationLoad("/srv/a b.cfg"); },
        "<ConfigurationLoad value=\"/srv/a b.cfg\"/>");
    row("LibraryLoad empty", [](auto &c) { c.libraryLoad(QString()); }, "<LibraryLoad value=\"\"/>");
    row("LibraryGet 0", [](auto &c) { c.libraryGet(false); }, "<LibraryGet pictures=\"0\"/>");
    row("LibraryGet 1", [](auto &c) { c.libraryGet(true); }, "<LibraryGet pictures=\"1\"/>");
    row("LibraryPicture", [](auto &c) { c.getLibraryPicture("Jazz/Blue Train"); },
        "<LibraryPicture path=\"Jazz/Blue Train\"/>");
    // Two rows in which every pair of flags differs once, so any swap shows.
    row("PlaylistAdd 1001", [none](auto &c) { c.playlistAdd("file:///m/a.flac", true, false, none, false, true); },
        "<PlaylistAdd uri=\"file:///m/a.flac\" queued=\"1\" clear=\"0\" start=\"0\" freewheel=\"1\"/>");
    row("PlaylistAdd 1100", [none](auto &c) { c.playlistAdd("http://h/s", true, true, none, false, false); },
        "<PlaylistAdd uri=\"http://h/s\" queued=\"1\" clear=\"1\" start=\"0\" freewheel=\"0\"/>");
    row("PlaylistRemove", [](auto &c) { c.playlistRemove(-5); }, "<PlaylistRemove index=\"-5\"/>");
    row("PlaylistMoveUp", [](auto &c) { c.playlistMoveUp(3); }, "<PlaylistMoveUp index=\"3\"/>");
    row("PlaylistMoveDown", [](auto &c) { c.playlistMoveDown(0); }, "<PlaylistMoveDown index=\"0\"/>");
    row("PlaylistGet", [](auto &c) { c.playlistGet(true); }, "<PlaylistGet picture=\"1\"/>");
    row("PlaylistGetSingle", [](auto &c) { c.playlistGetSingle("Evening"); },
        "<PlaylistGetSingle name=\"Evening\"/>");
    row("PlaylistGetAll", [](auto &c) { c.playlistGetAll(); }, "<PlaylistGetAll/>");
    row("PlaylistGetList", [](auto &c) { c.playlistGetList(); }, "<PlaylistGetList/>");
    row("PlaylistLoad", [](auto &c) { c.playlistLoad("A"); }, "<PlaylistLoad name=\"A\"/>");
    row("PlaylistSave", [](auto &c) { c.playlistSave("B"); }, "<PlaylistSave name=\"B\"/>");
    row("PlaylistDelete", [](auto &c) { c.playlistDelete("C"); }, "<PlaylistDelete name=\"C\"/>");
    row("PlaylistUpload empty", [](auto &c) { c.playlistUpload("list.m3u", QByteArray()); },
        "<PlaylistUpload filename=\"list.m3u\"></PlaylistUpload>");
    row("PlaylistUpload lines", [](auto &c) { c.playlistUpload("l.m3u", "a.flac\nb & <c>.flac\n"); },
        "<PlaylistUpload filename=\"l.m3u\">a.flac\nb &amp; &lt;c&gt;.flac\n</PlaylistUpload>");
    row("PlaylistClear", [](auto &c) { c.playlistClear(); }, "<PlaylistClear/>");
    row("MatrixListProfiles", [](auto &c) { c.matrixListProfiles(); }, "<MatrixListProfiles/>");
    row("MatrixGetProfile", [](auto &c) { c.matrixGetProfile(); }, "<MatrixGetProfile/>");
    row("MatrixSetProfile", [](auto &c) { c.matrixSetProfile("Room A"); },
        "<MatrixSetProfile value=\"Room A\"/>");
    row("SelectTrack", [](auto &c) { c.selectTrack(7); }, "<SelectTrack index=\"7\"/>");
    row("LoadRemovable", [](auto &c) { c.loadRemovable(); }, "<LoadRemovable/>");
    row("Play 0", [](auto &c) { c.play(false); }, "<Play last=\"0\"/>");
    row("Play 1", [](auto &c) { c.play(true); }, "<Play last=\"1\"/>");
    row("PlayNextURI", [none](auto &c) { c.playNextUri("http://h/s?a=1&b=2", none, true); },
        "<PlayNextURI value=\"http://h/s?a=1&amp;b=2\" freewheel=\"1\"/>");
    row("Pause", [](auto &c) { c.pause(); }, "<Pause/>");
    row("Stop", [](auto &c) { c.stop(); }, "<Stop/>");
    row("Previous", [](auto &c) { c.previous(); }, "<Previous/>");
    row("Next", [](auto &c) { c.next(); }, "<Next/>");
    row("Backward", [](auto &c) { c.backward(); }, "<Backward/>");
    row("Forward", [](auto &c) { c.forward(); }, "<Forward/>");
    row("Seek", [](auto &c) { c.seek(-5); }, "<Seek position=\"-5\"/>");
    row("VolumeDown", [](auto &c) { c.volumeDown(); }, "<VolumeDown/>");
    row("VolumeUp", [](auto &c) { c.volumeUp(); }, "<VolumeUp/>");
    row("VolumeMute", [](auto &c) { c.volumeMute(); }, "<VolumeMute/>");
    row("Volume -20.5", [](auto &c) { c.volume(-20.5); }, "<Volume value=\"-20.5\"/>");
    row("Volume -3", [](auto &c) { c.volume(-3); }, "<Volume value=\"-3\"/>");
    row("Volume six digits", [](auto &c) { c.volume(0.1234567); }, "<Volume value=\"0.123457\"/>");
    row("VolumeRange", [](auto &c) { c.volumeRange(); }, "<VolumeRange/>");
    row("State", [](auto &c) { c.state(); }, "<State/>");
    row("Status 1", [](auto &c) { c.status(true); }, "<Status subscribe=\"1\"/>");
    row("Status 0", [](auto &c) { c.status(false); }, "<Status subscribe=\"0\"/>");
    row("SetMode", [](auto &c) { c.setMode(2); }, "<SetMode value=\"2\"/>");
    row("GetModes", [](auto &c) { c.getModes(); }, "<GetModes/>");
    row("SetFilter", [](auto &c) { c.setFilter(-1); }, "<SetFilter value=\"-1\"/>");
    row("GetFilters", [](auto &c) { c.getFilters(); }, "<GetFilters/>");
    row("SetShaping", [](auto &c) { c.setShaping(3); }, "<SetShaping value=\"3\"/>");
    row("GetShapers", [](auto &c) { c.getShapers(); }, "<GetShapers/>");
    row("SetRate", [](auto &c) { c.setRate(4); }, "<SetRate value=\"4\"/>");
    row("GetRates", [](auto &c) { c.getRates(); }, "<GetRates/>");
    row("SetInvert", [](auto &c) { c.setInvert(true); }, "<SetInvert value=\"1\"/>");
    row("SetAdaptiveVolume", [](auto &c) { c.setAdaptiveVolume(false); },
        "<SetAdaptiveVolume value=\"0\"/>");
    row("SetRepeat", [](auto &c) { c.setRepeat(2); }, "<SetRepeat value=\"2\"/>");
    row("SetRandom", [](auto &c) { c.setRandom(true); }, "<SetRandom value=\"1\"/>");
    row("SetDisplay", [](auto &c) { c.setDisplay(-7); }, "<SetDisplay value=\"-7\"/>");
    row("GetDisplay", [](auto &c) { c.getDisplay(); }, "<GetDisplay/>");
    row("GetTransport", [](auto &c) { c.getTransport(); }, "<GetTransport/>");
    row("SetTransport empty arg", [](auto &c) { c.setTransport(3, QString()); },
        "<SetTransport value=\"3\" arg=\"\"/>");
    row("SetTransport arg", [](auto &c) { c.setTransport(-1, "usb"); },
        "<SetTransport value=\"-1\" arg=\"usb\"/>");
    row("GetInputs", [](auto &c) { c.getInputs(); }, "<GetInputs/>");
    row("escaped text", [](auto &c) { c.playlistSave("a&b<c\"d>e"); },
        "<PlaylistSave name=\"a&amp;b&lt;c&quot;d&gt;e\"/>");
}

void tst_requestCatalogue::catalogue()
{
    QFETCH(Request, call);
    QFETCH(QByteArray, root);

    clControlInterface client;
    ScriptedPeer peer(client);
    QVERIFY(peer.connectClient());
    call(client);
    const QByteArray expected = request(root);
    QCOMPARE(peer.takeReceived(expected.size()), expected);
}

void tst_requestCatalogue::metadataChild()
{
    clControlInterface client;
    ScriptedPeer peer(client);
    QVERIFY(peer.connectClient());

    // Two entries: the hash decides their order.
    client.playlistAdd("http://x/a", false, false,
                       QVariantHash{{"artist", QStringLiteral("A&B")}, {"track", 3}}, true, false);
    const QByteArray head = "<PlaylistAdd uri=\"http://x/a\" queued=\"0\" clear=\"0\" start=\"1\" freewheel=\"0\">";
    const QByteArray tail = "</PlaylistAdd>";
    const QByteArray oneOrder = request(head + "<metadata artist=\"A&amp;B\" track=\"3\"/>" + tail);
    const QByteArray otherOrder = request(head + "<metadata track=\"3\" artist=\"A&amp;B\"/>" + tail);
    const QByteArray added = peer.takeReceived(oneOrder.size());
    QVERIFY2(added == oneOrder || added == otherOrder, added.constData());

    // Every entry is written by the variant's own string conversion.
    client.playNextUri("v", QVariantHash{{"queued", true}}, false);
    const QByteArray next =
        request("<PlayNextURI value=\"v\" freewheel=\"0\"><metadata queued=\"true\"/></PlayNextURI>");
    QCOMPARE(peer.takeReceived(next.size()), next);
}

void tst_requestCatalogue::twoRequestsAreTwoDocuments()
{
    clControlInterface client;
    ScriptedPeer peer(client);
    QVERIFY(peer.connectClient());
    client.getInfo();
    client.play(true);
    const QByteArray expected = request("<GetInfo/>") + request("<Play last=\"1\"/>");
    QCOMPARE(peer.takeReceived(expected.size()), expected);
}

void tst_requestCatalogue::nothingIsWrittenBeforeConnected()
{
    clControlInterface client;
    SignalRecorder recorder(&client);
    auto everything = [&] {
        client.getInfo();
        client.playlistAdd("http://x", true, false, QVariantHash{{"a", 1}}, false, false);
        client.playlistUpload("f", "data");
        client.reset();
    };
    everything(); // never connected
    ScriptedPeer peer(client);
    QVERIFY(peer.connectClient(QStringLiteral("127.0.0.1"), everything)); // still connecting
    QCOMPARE(recorder.rendered(), QStringList{"connected()"});

    // The first bytes on the wire are those of the first request after connected.
    client.stop();
    const QByteArray expected = request("<Stop/>");
    QCOMPARE(peer.takeReceived(expected.size()), expected);
}

QTEST_GUILESS_MAIN(tst_requestCatalogue)
#include "tst_requestCatalogue.moc"
