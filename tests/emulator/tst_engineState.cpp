// The emulator's transport and playlist state, run on a clock the test moves:
// each row plays a script of commands and clock steps and checks the state
// where the script says so.
#include "engineState.h"

#include <QSet>
#include <QtTest>

Q_DECLARE_METATYPE(Repeat)

namespace {

// A script step is one of
//   "wait MS"          the clock moves on
//   "COMMAND [ARG]"    a command that must be accepted, "!COMMAND [ARG]" one
//                      that must be refused (play, play-last, pause, stop,
//                      next, previous, seek S, skip S, select I, remove I,
//                      up I, down I)
//   "= STATE I POS"    transport (stopped, paused, playing), current index and
//                      position in seconds
class Script
{
public:
    explicit Script(EngineState &state, qint64 &nowMs) : state(state), nowMs(nowMs) {}

    void run(const QStringList &steps)
    {
        for (const QString &step : steps) {
            const QStringList words = step.split(QLatin1Char(' '));
            if (words.first() == QLatin1String("wait")) {
                nowMs += words.at(1).toLongLong();
            } else if (words.first() == QLatin1String("=")) {
                check(step, words);
            } else {
                const bool refused = words.first().startsWith(QLatin1Char('!'));
                const QString command = words.first().mid(refused ? 1 : 0);
                const double argument = words.size() > 1 ? words.at(1).toDouble() : 0.0;
                const bool accepted = perform(command, argument);
                QVERIFY2(accepted != refused,
                         qPrintable(step + (accepted ? QStringLiteral(": accepted") : QStringLiteral(": refused"))));
            }
            if (QTest::currentTestFailed())
                return;
        }
    }

private:
    bool perform(const QString &command, double argument)
    {
        const int index = int(argument);
        if (command == QLatin1String("play"))
            return state.play(false);
        if (command == QLatin1String("play-last"))
            return state.play(true);
        if (command == QLatin1String("pause"))
            return state.pause();
        if (command == QLatin1String("stop")) {
            state.stop();
            return true;
        }
        if (command == QLatin1String("next"))
            return state.next();
        if (command == QLatin1String("previous"))
            return state.previous();
        if (command == QLatin1String("seek"))
            return state.seek(argument);
        if (command == QLatin1String("skip"))
            return state.skip(argument);
        if (command == QLatin1String("select"))
            return state.select(index);
        if (command == QLatin1String("remove"))
            return state.remove(index);
        if (command == QLatin1String("up"))
            return state.moveUp(index);
        if (command == QLatin1String("down"))
            return state.moveDown(index);
        qFatal("unknown script command %s", qPrintable(command));
    }

    void check(const QString &step, const QStringList &words)
    {
        static const QStringList transports{"stopped", "paused", "playing"};
        state.update();
        const QString seen = QStringLiteral("%1 %2 %3")
                                 .arg(transports.at(int(state.transport())))
                                 .arg(state.currentIndex())
                                 .arg(state.position());
        const QString wanted = QStringList(words.mid(1)).join(QLatin1Char(' '));
        QVERIFY2(seen == wanted, qPrintable(QStringLiteral("%1: the state is %2").arg(step, seen)));
    }

    EngineState &state;
    qint64 &nowMs;
};

QList<Track> tracksOf(const QList<double> &lengths)
{
    QList<Track> tracks;
    for (double length : lengths) {
        Track track = trackForUri(QStringLiteral("file:///music/%1.flac").arg(tracks.size()));
        track.length = length;
        tracks.append(track);
    }
    return tracks;
}

} // namespace

class tst_engineState : public QObject
{
    Q_OBJECT

private slots:
    void script_data();
    void script();
    void shuffleNeverRepeatsTheCurrentTrack();
    void trackSerialCountsEveryChange();
};

void tst_engineState::script_data()
{
    QTest::addColumn<QList<double>>("lengths"); // seconds, 0 for an endless stream
    QTest::addColumn<Repeat>("repeat");
    QTest::addColumn<QStringList>("steps");

    const QList<double> two{10, 20};

    // Position and transport.
    QTest::newRow("the position follows the clock while playing")
        << two << Repeat::Off << QStringList{"= stopped 0 0", "wait 5000", "= stopped 0 0", "play",
                                             "wait 1500", "= playing 0 1.5"};
    QTest::newRow("pause freezes the position, a second pause resumes")
        << two << Repeat::Off
        << QStringList{"play", "wait 1000", "pause", "wait 60000", "= paused 0 1", "pause", "wait 500",
                       "= playing 0 1.5"};
    QTest::newRow("stop returns to the start, play starts there")
        << two << Repeat::Off
        << QStringList{"play", "wait 4000", "stop", "!pause", "= stopped 0 0", "wait 1000", "play",
                       "wait 250", "= playing 0 0.25"};
    QTest::newRow("play on the last track")
        << two << Repeat::Off << QStringList{"play-last", "wait 1000", "= playing 1 1"};
    QTest::newRow("an empty playlist refuses the transport")
        << QList<double>{} << Repeat::Off
        << QStringList{"!play", "!pause", "!next", "!previous", "!seek 0", "!skip 10", "!select 0",
                       "= stopped -1 0"};

    // Track ends.
    QTest::newRow("the next track starts with what ran over")
        << two << Repeat::Off << QStringList{"play", "wait 12000", "= playing 1 2"};
    QTest::newRow("several short tracks pass within one reading")
        << QList<double>{1, 1, 1, 10} << Repeat::Off << QStringList{"play", "wait 3500", "= playing 3 0.5"};
    QTest::newRow("the end of the last track stops")
        << two << Repeat::Off << QStringList{"play", "wait 31000", "= stopped 1 0"};
    QTest::newRow("a paused track does not end")
        << two << Repeat::Off << QStringList{"play", "wait 9000", "pause", "wait 60000", "= paused 0 9"};
    QTest::newRow("an endless stream never ends")
        << QList<double>{0} << Repeat::Off << QStringList{"play", "wait 86400000", "= playing 0 86400"};
    QTest::newRow("repeat track plays the track again")
        << two << Repeat::Track << QStringList{"play", "wait 25000", "= playing 0 5"};
    QTest::newRow("repeat all returns to the first track")
        << two << Repeat::All << QStringList{"play", "wait 35000", "= playing 0 5"};

    // Next and previous.
    QTest::newRow("next and previous step through the list")
        << two << Repeat::Off
        << QStringList{"play", "next", "= playing 1 0", "!next", "= playing 1 0", "previous",
                       "= playing 0 0"};
    QTest::newRow("previous after the first seconds restarts the track")
        << two << Repeat::Off
        << QStringList{"play", "next", "wait 4000", "previous", "= playing 1 0", "wait 2000", "previous",
                       "= playing 0 0"};
    QTest::newRow("previous on the first track restarts it")
        << two << Repeat::Off << QStringList{"play", "wait 2000", "previous", "= playing 0 0"};
    QTest::newRow("previous on the first track goes to the last under repeat all")
        << two << Repeat::All << QStringList{"play", "wait 2000", "previous", "= playing 1 0"};
    QTest::newRow("next leaves a repeated track, but not past the end")
        << two << Repeat::Track
        << QStringList{"play", "wait 3000", "next", "= playing 1 0", "!next", "= playing 1 0"};
    QTest::newRow("next wraps under repeat all")
        << two << Repeat::All << QStringList{"play", "next", "next", "= playing 0 0"};

    // Seek and skip.
    QTest::newRow("seek within the track, not outside it")
        << two << Repeat::Off
        << QStringList{"play", "seek 7", "= playing 0 7", "!seek 11", "!seek -1", "seek 10",
                       "= playing 1 0"};
    QTest::newRow("skip clamps at the start and ends the track at its end")
        << two << Repeat::Off
        << QStringList{"play", "wait 3000", "skip -10", "= playing 0 0", "skip 4", "wait 1000",
                       "= playing 0 5", "skip 10", "= playing 1 0"};
    QTest::newRow("seek while paused keeps the position still")
        << two << Repeat::Off << QStringList{"play", "pause", "seek 8", "wait 5000", "= paused 0 8"};

    // Playlist changes around the current track.
    QTest::newRow("select starts the chosen track")
        << QList<double>{10, 20, 30} << Repeat::Off
        << QStringList{"select 2", "wait 1000", "= playing 2 1", "!select 3", "!select -1"};
    QTest::newRow("removing the current track starts its follower")
        << QList<double>{10, 20, 30} << Repeat::Off
        << QStringList{"select 1", "wait 5000", "remove 1", "= playing 1 0", "remove 0", "= playing 0 0",
                       "!remove 1"};
    QTest::newRow("removing the last track empties the playlist")
        << QList<double>{10} << Repeat::Off << QStringList{"play", "remove 0", "= stopped -1 0"};
    QTest::newRow("the current track moves with its entry")
        << QList<double>{10, 20, 30} << Repeat::Off
        << QStringList{"select 1", "up 1", "= playing 0 0", "down 0", "= playing 1 0", "down 1",
                       "= playing 2 0", "!down 2", "!up 0", "!up 3"};
}

void tst_engineState::script()
{
    QFETCH(QList<double>, lengths);
    QFETCH(Repeat, repeat);
    QFETCH(QStringList, steps);

    qint64 nowMs = 1'000'000; // an arbitrary start: only differences count
    EngineState state([&nowMs] { return nowMs; });
    state.replace(tracksOf(lengths));
    state.stop();
    state.settings.repeat = repeat;
    Script(state, nowMs).run(steps);
}

// Shuffle picks any other track, never the one that just ended; with one
// track there is nothing to pick and the playlist ends as without it.
void tst_engineState::shuffleNeverRepeatsTheCurrentTrack()
{
    qint64 nowMs = 0;
    EngineState state([&nowMs] { return nowMs; });
    state.settings.random = true;
    state.replace(tracksOf({10, 10, 10, 10}));
    QVERIFY(state.play(false));
    QSet<int> reached;
    constexpr int draws = 400; // every track is reached long before this
    for (int i = 0; i < draws; ++i) {
        const int before = state.currentIndex();
        nowMs += 10'000; // the track ends exactly
        state.update();
        QCOMPARE(state.transport(), Transport::Playing);
        QVERIFY(state.currentIndex() != before);
        QVERIFY(state.currentIndex() >= 0 && state.currentIndex() < 4);
        QCOMPARE(state.position(), 0.0);
        reached.insert(state.currentIndex());
    }
    QCOMPARE(reached.size(), 4);

    state.replace(tracksOf({10}));
    QVERIFY(state.play(false));
    nowMs += 10'000;
    state.update();
    QCOMPARE(state.transport(), Transport::Stopped);
}

// Status reports the serial so that a client sees a track change even when
// the same track starts again.
void tst_engineState::trackSerialCountsEveryChange()
{
    qint64 nowMs = 0;
    EngineState state([&nowMs] { return nowMs; });
    state.settings.repeat = Repeat::Track;
    state.replace(tracksOf({10, 20}));
    const quint32 first = state.trackSerial();
    QVERIFY(state.play(false));
    nowMs += 35'000; // three more starts of the repeated track
    state.update();
    QCOMPARE(state.currentIndex(), 0);
    QCOMPARE(state.trackSerial(), first + 3);
    QVERIFY(state.next());
    QCOMPARE(state.trackSerial(), first + 4);
}

QTEST_GUILESS_MAIN(tst_engineState)
#include "tst_engineState.moc"
