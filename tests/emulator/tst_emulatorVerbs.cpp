// The everyday tasks, each one invocation (find-and-play one pipeline of
// two) against engine-emulator on a free port: search the sample library,
// replace the playlist from standard input, now playing, toggle, relative
// volume, a fade, clock positions and the cover of the playing track.
#include "emulatorProcess.h"
#include "enginectlRun.h"
#include "jsonLines.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class tst_emulatorVerbs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cleanupTestCase();
    void find_data();
    void find();
    void everydayTasks();

private:
    ClientRun run(const QStringList &arguments, const QByteArray &input = QByteArray());
    // The volume of a status report.
    double volume();

    EmulatorProcess emulator;
};

namespace {

const QString swedishAlbum = QStringLiteral("Åsa Öberg - Sånger från kusten");

// The names of the files a listing printed, in order.
QStringList fileNames(const QStringList &lines)
{
    static const QRegularExpression file(QStringLiteral("^\tfile \"(.*)\" \\["));
    QStringList names;
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = file.match(line);
        if (match.hasMatch())
            names.append(match.captured(1));
    }
    return names;
}

} // namespace

void tst_emulatorVerbs::init()
{
    QVERIFY2(emulator.start({"--no-discovery", "--listen", "127.0.0.1", "--port", "0"}),
             qPrintable(emulator.log()));
}

void tst_emulatorVerbs::cleanup()
{
    if (QTest::currentTestFailed())
        qWarning("emulator log:\n%s", qPrintable(emulator.log()));
    emulator.stop();
}

void tst_emulatorVerbs::cleanupTestCase()
{
    const QString report = schemaCheck::validateKept();
    if (report.startsWith(QLatin1String("skip: ")))
        QSKIP(qPrintable(report));
    QVERIFY2(report.isEmpty(), qPrintable(report));
}

ClientRun tst_emulatorVerbs::run(const QStringList &arguments, const QByteArray &input)
{
    RunOptions options;
    options.standardInput = input;
    return runClient(QStringList{QStringLiteral("127.0.0.1:%1").arg(emulator.port())} + arguments,
                     options);
}

double tst_emulatorVerbs::volume()
{
    const ClientRun status = run({"--get-status", "--format", "{volume}"});
    return status.output.trimmed().toDouble();
}

void tst_emulatorVerbs::find_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QStringList>("files");

    QTest::newRow("accents and case aside")
        << QStringList{"sanger"} << swedishAlbum
        << QStringList{"01 Morgonljus.flac", "02 Älven.flac", "03 Café på bryggan.flac"};
    QTest::newRow("every word, in different fields")
        << QStringList{"AURORA", "tram"} << QStringLiteral("Aurora Quartet - Night Shift")
        << QStringList{"04 Last Tram Home.flac"};
    QTest::newRow("a word with its accent") << QStringList{"älven"} << swedishAlbum
                                            << QStringList{"02 Älven.flac"};
    QTest::newRow("no match") << QStringList{"sanger", "tram"} << QString() << QStringList();
}

void tst_emulatorVerbs::find()
{
    QFETCH(QStringList, words);
    QFETCH(QString, directory);
    QFETCH(QStringList, files);

    const ClientRun result = run(QStringList{"--find"} + words);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(fileNames(result.lines), files);
    // Its directory's line comes first, once; the others are not printed.
    if (files.isEmpty()) {
        QCOMPARE(result.lines, QStringList());
        return;
    }
    QVERIFY2(result.lines.first().startsWith(QStringLiteral("directory %1 [").arg(directory)),
             qPrintable(result.lines.first()));
    QCOMPARE(result.lines.filter(QRegularExpression(QStringLiteral("^directory "))).size(), 1);
    QCOMPARE(result.lines.size(), 2 + 2 * files.size());
}

void tst_emulatorVerbs::everydayTasks()
{
    // Find and play: the JSON paths made into URIs, read back from standard input.
    const ClientRun found = run({"--find", "--json", "cafe", "bryggan"});
    QCOMPARE(found.exitCode, 0);
    schemaCheck::keep(found.output.toUtf8());
    QByteArray uris;
    for (const QString &line : found.output.split('\n', Qt::SkipEmptyParts)) {
        const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
        if (object.value("type") == QLatin1String("file"))
            uris += "audio:" + object.value("path").toString().toUtf8() + '\n';
    }
    QCOMPARE(uris, "audio:" + swedishAlbum.toUtf8() + "/03 Café på bryggan.flac\n");
    QCOMPARE(run({"-q", "audio:Aurora Quartet - Night Shift/01 Blue Hour.flac"}).exitCode, 0);
    QCOMPARE(run({"--replace", "-"}, uris).exitCode, 0);

    const QString title = QStringLiteral("Åsa Öberg – Café på bryggan");
    ClientRun current = run({"--current"});
    QVERIFY2(current.output.startsWith("playing: " + title + " [0:0"), qPrintable(current.output));
    QVERIFY(current.output.endsWith(QLatin1String("/2:56]\n")));
    QCOMPARE(run({"--playlist-get"}).lines.size(), 2); // the earlier entry is gone

    QCOMPARE(run({"--toggle"}).exitCode, 0);
    QCOMPARE(run({"--seek", "1:30"}).exitCode, 0);
    QCOMPARE(run({"--current"}).output, "paused: " + title + " [1:30/2:56]\n");
    QCOMPARE(run({"--seek-by", "-1:00"}).exitCode, 0);
    QCOMPARE(run({"--current"}).output, "paused: " + title + " [0:30/2:56]\n");
    QCOMPARE(run({"--toggle"}).exitCode, 0);
    QVERIFY(run({"--current"}).output.startsWith(QLatin1String("playing: ")));

    QCOMPARE(run({"--volume", "-20"}).exitCode, 0);
    QCOMPARE(run({"--volume-by", "+3"}).exitCode, 0);
    QCOMPARE(volume(), -17.0);
    QCOMPARE(run({"--volume-by", "+30"}).exitCode, 0);
    QCOMPARE(volume(), 0.0);
    const ClientRun fade = run({"--fade", "-30", "0.3", "--json"});
    QCOMPARE(fade.exitCode, 0);
    QCOMPARE(fade.output, QStringLiteral(
                              R"({"type":"result","element":"Volume","result":"OK","detail":""})"
                              "\n"));
    QCOMPARE(volume(), -30.0);
    schemaCheck::keep(fade.output.toUtf8());

    // The album's own picture, byte for byte.
    QFile sample(QStringLiteral(SAMPLES_DIR "/cover.jpg"));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("cover.jpg"));
    const ClientRun cover = run({"--cover", file});
    QCOMPARE(cover.exitCode, 0);
    QCOMPARE(cover.lines.size(), 1);
    QVERIFY(cover.lines.first().startsWith(QLatin1String("picture: image/jpeg [")));
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), sample.readAll());
    // Picture bytes on standard output: the object beside them, on standard error.
    const ClientRun piped = run({"--cover", "-", "--json"});
    QCOMPARE(piped.exitCode, 0);
    QCOMPARE(piped.rawLines.size(), 1);
    QVERIFY(piped.rawLines.first().contains(R"("file":"-")"));
    schemaCheck::keep(piped.rawLines.first() + '\n');
}

QTEST_GUILESS_MAIN(tst_emulatorVerbs)
#include "tst_emulatorVerbs.moc"
