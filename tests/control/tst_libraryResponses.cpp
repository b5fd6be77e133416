// Library listings with inline pictures, the raw picture payload, the current
// playlist and the stored playlists.

#include "clControlInterfaceProbe.h"
#include "decoderRig.h"

#include <QFile>
#include <QTcpSocket>
#include <QTest>

#include <sys/resource.h>

class tst_libraryResponses : public QObject
{
    Q_OBJECT

private slots:
    void decoding_data();
    void decoding();
    void payloadOverSeveralReads();
    void hugeAnnouncedSize();
};

void tst_libraryResponses::decoding_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QStringList>("expected");

    // Entities escaped twice on the wire: the reader resolves one level, the
    // unescaped attributes the other.
    QTest::newRow("LibraryGet")
        << document("<LibraryGet result=\"OK\"><LibraryDirectory path=\"/m/&amp;amp;\" hash=\"h1\" "
                    "rate=\"44100\" bits=\"16\" channels=\"2\" bitrate=\"-1\" artist=\"A&amp;amp;B\" "
                    "composer=\"C\" performer=\"P\" album=\"Al\" genre=\"G\" date=\"1999\" "
                    "cover=\"c&amp;lt;\"><LibraryFile name=\"01 &amp;amp;.flac\" hash=\"h2\" "
                    "song=\"S&amp;amp;quot;\" artist=\"A\" composer=\"C\" performer=\"P\" genre=\"G\" "
                    "date=\"D\" length=\"187.25\" number=\"3\" cover=\"cv\" picture=\"AAEC\"/>"
                    "</LibraryDirectory><LibraryFile picture=\"\"/></LibraryGet>")
        << QStringList{"libraryDirectory(\"/m/&amp;\", \"h1\", 44100, 16, 2, 0, \"A&B\", \"C\", \"P\", "
                       "\"Al\", \"G\", \"1999\", \"c<\")",
                       "libraryFile(\"01 &amp;.flac\", \"h2\", \"S\"\", \"A\", \"C\", \"P\", \"G\", \"D\", "
                       "187.25, 3, \"cv\")",
                       "libraryPicture(null, 0x000102)", "libraryDirectoryEnd()",
                       "libraryFile(\"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", 0, 0, \"\")",
                       "libraryEnd()", "endOfResponse()"};
    QTest::newRow("directory picture")
        << document("<LibraryGet><LibraryDirectory path=\"p\" picture=\"iVBORw0KGgo=\"/></LibraryGet>")
        << QStringList{"libraryDirectory(\"p\", \"\", 0, 0, 0, 0, \"\", \"\", \"\", \"\", \"\", \"\", \"\")",
                       "libraryPicture(null, 0x89504e470d0a1a0a)", "libraryDirectoryEnd()",
                       "libraryEnd()", "endOfResponse()"};

    // The picture bytes contain a line feed and markup, which must not be parsed.
    QTest::newRow("picture payload")
        << QByteArray("<?xml version=\"1.0\"?>\n<LibraryPicture size=\"4\" type=\"image/x\" result=\"OK\"/>\n")
               + QByteArray("\n<\0z", 4)
        << QStringList{"libraryPicture(\"image/x\", 0x0a3c007a)", "endOfData()"};
    QTest::newRow("size 0") << document("<LibraryPicture size=\"0\" type=\"t\" result=\"Error\"/>")
                            << QStringList{"libraryPicture(null, 0x)", "endOfResponse()"};
    QTest::newRow("size negative") << document("<LibraryPicture size=\"-5\" type=\"t\"/>")
                                   << QStringList{"libraryPicture(null, 0x)", "endOfResponse()"};
    QTest::newRow("size not a number") << document("<LibraryPicture size=\"many\"/>")
                                       << QStringList{"libraryPicture(null, 0x)", "endOfResponse()"};

    QTest::newRow("PlaylistGet")
        << document("<PlaylistGet album=\"1\"><PlaylistItem index=\"2\" rate=\"96000\" bits=\"24\" "
                    "channels=\"2\" bitrate=\"4608\" secure_uri=\"c2VjcmV0\" nonce=\"bm9uY2U=\" "
                    "uri=\"file:///a.flac\" mime=\"audio/flac\" artist=\"A&amp;amp;B\" composer=\"C\" "
                    "performer=\"P\" album=\"Al\" song=\"S&amp;quot;\" length=\"187.25\" "
                    "cover=\"c&amp;amp;\" picture=\"AAEC\"/><PlaylistItem index=\"-3\"/></PlaylistGet>")
        << QStringList{"playlistItem(2, 96000, 24, 2, 4608, \"file:///a.flac\", \"audio/flac\", \"A&B\", "
                       "\"C\", \"P\", \"Al\", \"S\"\", 187.25, \"c&\", 0x000102)",
                       "playlistItem(0, 0, 0, 0, 0, \"\", \"\", \"\", \"\", \"\", \"\", \"\", 0, \"\", 0x)",
                       "playlistEnd(true)", "endOfResponse()"};
    // Every PlaylistGet sets the album flag anew.
    QTest::newRow("PlaylistGet album flags")
        << document("<PlaylistGet album=\"-1\"/>") + document("<PlaylistGet/>")
        << QStringList{"playlistEnd(true)", "endOfResponse()", "playlistEnd(false)", "endOfResponse()"};

    QTest::newRow("PlaylistGetList")
        << document("<PlaylistGetList result=\"OK\"><Playlist name=\"One\"/><Playlist name=\"Two\"/>"
                    "<Playlist name=\"Three\"/></PlaylistGetList>")
        << QStringList{"response(\"PlaylistGetList\", null)", "playlistEnd()", "playlistEnd()",
                       "playlistEnd()", "playlists([\"One\", \"Two\", \"Three\"])", "endOfResponse()"};
    QTest::newRow("PlaylistGetList empty") << document("<PlaylistGetList/>")
                                           << QStringList{"playlists([])", "endOfResponse()"};

    const QString emptyEntry = QStringLiteral(
        "playlistEntry(\"\", \"\", \"\", \"\", 0, 0, false, false, 0, 0, 0, 0, 0, 0, \"\", \"\", \"\", "
        "\"\", \"\", \"\", \"\", \"\")");
    // track has no secure form and a plain cover.
    QTest::newRow("PlaylistGetAll")
        << document("<PlaylistGetAll><Playlist name=\"P1\"><track type=\"file\" uri=\"/a.flac\" "
                    "mime_type=\"audio/flac\" cover=\"c&amp;amp;\" length=\"1.5\" "
                    "frames=\"18446744073709551615\" float=\"1\" sdm=\"-1\" rate=\"44100\" bits=\"16\" "
                    "channels=\"2\" bitrate=\"1411\" track_gain=\"-6.5\" album_gain=\"-7\" "
                    "artist=\"A&amp;amp;B\" composer=\"C\" performer=\"P\" album_artist=\"AA&amp;amp;\" "
                    "album=\"Al\" song=\"S\" genre=\"G\" date=\"D\"/><track secure_uri=\"eA==\"/>"
                    "</Playlist><Playlist name=\"P2\"/></PlaylistGetAll>")
        << QStringList{"playlistBegin(\"P1\")",
                       "playlistEntry(\"file\", \"/a.flac\", \"audio/flac\", \"c&amp;\", 1.5, "
                       "18446744073709551615, true, false, 44100, 16, 2, 1411, -6.5, -7, \"A&B\", \"C\", "
                       "\"P\", \"AA&\", \"Al\", \"S\", \"G\", \"D\")",
                       emptyEntry, "playlistEnd()", "playlistBegin(\"P2\")", "playlistEnd()",
                       "endOfResponse()"};
    QTest::newRow("PlaylistGetSingle")
        << document("<PlaylistGetSingle result=\"OK\"><Playlist name=\"Solo\"><track/></Playlist>"
                    "</PlaylistGetSingle>")
        << QStringList{"response(\"PlaylistGetSingle\", null)", "playlistBegin(\"Solo\")", emptyEntry,
                       "playlistEnd()", "endOfResponse()"};
    QTest::newRow("Playlist under another parent")
        << document("<Other><Playlist name=\"X\"><track/></Playlist><track/></Other>")
        << QStringList{emptyEntry, "playlistEnd()", "endOfResponse()"};
}

void tst_libraryResponses::decoding()
{
    QFETCH(QByteArray, response);
    QFETCH(QStringList, expected);
    CL_COMPARE_DECODING(response, expected);
}

void tst_libraryResponses::payloadOverSeveralReads()
{
    QByteArray picture(1000, '\0');
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = char(i * 7 + (i % 10 == 0 ? '\n' : 0));

    DecoderRig rig;
    QVERIFY(rig.start());
    clControlInterfaceProbe probe(rig.client);
    QVERIFY(rig.peer.send(document("<LibraryPicture size=\"1000\" type=\"image/jpeg\"/>")));
    QCOMPARE(probe.pictureBytesPending(), 1000);
    QVERIFY(rig.peer.send(picture.left(400)));
    QCOMPARE(rig.recorder.rendered(), QStringList());
    // The document after the picture is decoded once another read comes.
    QVERIFY(rig.peer.send(picture.mid(400) + document("<Pause result=\"OK\"/>")));
    QVERIFY(rig.peer.send(document("<Stop result=\"OK\"/>")));

    QCOMPARE(rig.recorder.events().size(), 7);
    const SignalRecorder::Event delivered = rig.recorder.events().first();
    QCOMPARE(delivered.name, QByteArray("libraryPicture"));
    QCOMPARE(delivered.arguments.at(0).toString(), QStringLiteral("image/jpeg"));
    QCOMPARE(delivered.arguments.at(1).toByteArray(), picture);
    QCOMPARE(rig.recorder.rendered().mid(1),
             (QStringList{"endOfData()", "response(\"Pause\", null)", "endOfResponse()",
                          "response(\"Stop\", null)", "stopComplete()", "endOfResponse()"}));
    QCOMPARE(probe.pictureBytesPending(), 0);
}

void tst_libraryResponses::hugeAnnouncedSize()
{
    // Leave far less address space than the announced size: setting aside the
    // whole announcement up front fails here.
    QFile statm(QStringLiteral("/proc/self/statm"));
    QVERIFY(statm.open(QIODevice::ReadOnly));
    const rlim_t used = rlim_t(statm.readAll().split(' ').first().toULongLong()) * 4096;
    rlimit original{};
    QVERIFY(getrlimit(RLIMIT_AS, &original) == 0);
    rlimit limited = original;
    limited.rlim_cur = used + (rlim_t(512) << 20);
    QVERIFY(setrlimit(RLIMIT_AS, &limited) == 0);

    DecoderRig rig;
    const bool started = rig.start();
    if (started)
        (void)rig.peer.send(document("<LibraryPicture size=\"2147483647\" type=\"image/png\"/>") + "abc");
    setrlimit(RLIMIT_AS, &original);
    QVERIFY(started);
    // Refused outright, and the connection closed: what follows is not a response.
    const QStringList signalTexts = rig.recorder.rendered();
    QVERIFY(!signalTexts.isEmpty());
    QCOMPARE(signalTexts.first(), QStringLiteral("error(\"picture of 2147483647 bytes is larger than the limit\")"));
    QCOMPARE(clControlInterfaceProbe(rig.client).pictureBytesPending(), 0);
    QCOMPARE(rig.client.findChild<QTcpSocket *>()->state(), QAbstractSocket::UnconnectedState);
}

QTEST_GUILESS_MAIN(tst_libraryResponses)
#include "tst_libraryResponses.moc"
