// The audio player: its results, the calls it makes on the sound service, its devices and
// the reports of a play's end.
#include "AudioPlayer.h"
#include "MediaTestSupport.h"
#include "SoundService.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using MediaTest::CallLog;
using Call = SoundService::Call;
using DeviceId = SoundService::DeviceId;
using End = SoundService::End;
namespace Calls = MediaTest::Calls;

class TestAudioPlayer : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_tone;  // 0.3 s
    QString m_tone2; // another file
    SoundService m_sounds;
    QByteArray Path(const QString& s) const { return s.toUtf8(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_tone = MediaTest::MakeTone(m_dir.filePath(QStringLiteral("tone.mp3")), 0.3, 440);
        m_tone2 = MediaTest::MakeTone(m_dir.filePath(QStringLiteral("tone2.mp3")), 0.3, 660);
        QVERIFY(!m_tone.isEmpty() && !m_tone2.isEmpty());
    }

    void cleanup()
    {
        // Nothing may outlive a case.
        QTRY_VERIFY(m_sounds.openNames().isEmpty());
    }

    void closedPlayerSendsNothing_data()
    {
        QTest::addColumn<bool>("openedBefore");
        QTest::newRow("never opened") << false;
        QTest::newRow("opened and closed") << true;
    }
    void closedPlayerSendsNothing()
    {
        QFETCH(bool, openedBefore);
        AudioPlayer player(m_sounds);
        player.Init(3);
        if (openedBefore) {
            player.Load(Path(m_tone));
            QVERIFY(player.isOpen());
            QCOMPARE(player.Close(), 1);
        }
        CallLog log(m_sounds);
        QCOMPARE(player.Play(-1), 0);
        QCOMPARE(player.Play(1500), 0);
        QCOMPARE(player.Stop(), 0);
        QCOMPARE(player.Close(), 1);
        QCOMPARE(log.calls, QList<Call>());
        QVERIFY(!player.isOpen());
        QVERIFY(!player.deviceId().isValid());
        QVERIFY(!player.isPlaying());
    }

    void loadOfMissingFileLeavesPlayerClosed()
    {
        AudioPlayer player(m_sounds);
        player.Init(1);
        player.Load(Path(m_tone));
        const DeviceId id = player.deviceId();
        QVERIFY(id.isValid());
        player.Stop();
        player.Close();

        CallLog log(m_sounds);
        player.Init(1);
        player.Load(Path(m_dir.filePath(QStringLiteral("missing.mp3"))));
        QVERIFY(!player.isOpen());
        QVERIFY(!player.deviceId().isValid()); // as Close left it
        QVERIFY(player.lastError() != "No Error");
        QVERIFY(!player.lastError().isEmpty());
        QCOMPARE(player.Play(-1), 0);
        QCOMPARE(log.Of(Call::Kind::Play), QList<Call>());
        QCOMPARE(m_sounds.openNames(), QList<QByteArray>());
    }

    void unplayableFileClosesThePlayer()
    {
        const QString bad = m_dir.filePath(QStringLiteral("not-sound.mp3"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not an mp3 file\n");
        f.close();

        AudioPlayer player(m_sounds);
        player.Init(1);
        player.Load(Path(bad));
        // The engine decodes in the background: the open fails a moment later.
        QTRY_VERIFY(!player.isOpen());
        QVERIFY(player.lastError() != "No Error");
        QVERIFY(!player.deviceId().isValid());
        CallLog log(m_sounds);
        QCOMPARE(player.Play(-1), 0);
        QCOMPARE(log.calls, QList<Call>());
    }

    void playCalls_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<Call>("play");
        QTest::newRow("current position") << -1 << Calls::Play("tamoMedia7");
        QTest::newRow("from 1500") << 1500 << Calls::PlayFrom("tamoMedia7", 1500);
        QTest::newRow("from 0") << 0 << Calls::PlayFrom("tamoMedia7", 0);
    }
    void playCalls()
    {
        QFETCH(int, position);
        QFETCH(Call, play);
        AudioPlayer player(m_sounds);
        player.Init(7);
        QCOMPARE(player.alias(), QByteArray("tamoMedia7"));
        CallLog log(m_sounds);
        player.Load(Path(m_tone));
        QCOMPARE(player.lastError(), QByteArray("No Error"));
        QCOMPARE(player.Play(position), 1);
        QVERIFY(player.isPlaying());
        QCOMPARE(player.Stop(), 1);
        QVERIFY(player.isOpen());
        QCOMPARE(player.Close(), 1);
        QVERIFY(!player.isOpen());
        QVERIFY(!player.deviceId().isValid());
        const QList<Call> expected = {Calls::Open(m_tone, "tamoMedia7"), play,
                                      Calls::Stop("tamoMedia7"), Calls::Close("tamoMedia7")};
        QCOMPARE(log.calls, expected);
    }

    // A position before the beginning plays nothing; the player stays open, not playing.
    void playFromBeforeTheBeginningFails()
    {
        AudioPlayer player(m_sounds);
        player.Init(7);
        player.Load(Path(m_tone));
        QVERIFY(player.isOpen());
        QCOMPARE(player.Play(-5), 0);
        QVERIFY(!player.isPlaying());
        QVERIFY(player.isOpen());
        QVERIFY(player.lastError() != "No Error");
    }

    void eachOpenHasItsOwnDevice()
    {
        AudioPlayer music(m_sounds), effect(m_sounds);
        music.Init(1);
        effect.Init(4);
        music.Load(Path(m_tone));
        effect.Load(Path(m_tone2));
        QVERIFY(music.isOpen() && effect.isOpen());
        QVERIFY(music.deviceId() != effect.deviceId());
        const DeviceId first = music.deviceId();
        music.Stop();
        music.Close();
        music.Init(1);
        music.Load(Path(m_tone));
        QVERIFY(music.deviceId() != first);
        QVERIFY(music.deviceId() != effect.deviceId());
        QCOMPARE(m_sounds.openNames().size(), 2);
    }

    void aliasInUseCannotBeOpenedTwice()
    {
        AudioPlayer a(m_sounds), b(m_sounds);
        a.Init(5);
        b.Init(5);
        a.Load(Path(m_tone));
        b.Load(Path(m_tone2));
        QVERIFY(a.isOpen());
        QVERIFY(!b.isOpen());
        QVERIFY(b.lastError() != "No Error");
    }

    void initClosesTheDeviceStillOpen()
    {
        AudioPlayer player(m_sounds);
        player.Init(1);
        player.Load(Path(m_tone));
        player.Play(-1);
        const DeviceId id = player.deviceId();
        CallLog log(m_sounds);
        QCOMPARE(player.Init(1), 1);
        QCOMPARE(log.calls, (QList<Call>{Calls::Stop("tamoMedia1"), Calls::Close("tamoMedia1")}));
        QCOMPARE(m_sounds.openNames(), QList<QByteArray>());
        player.Load(Path(m_tone2)); // the alias is free again
        QVERIFY(player.isOpen());
        QVERIFY(player.deviceId() != id);
    }

    void endOfPlayIsNotified()
    {
        AudioPlayer player(m_sounds);
        player.Init(1);
        player.Load(Path(m_tone));
        QSignalSpy spy(&player, &AudioPlayer::playEnded);
        CallLog log(m_sounds);
        QCOMPARE(player.PlayNotify(), 1);
        QCOMPARE(player.Play(-1), 1);
        QVERIFY(spy.wait(10000));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<End>(), End::Played);
        QCOMPARE(spy.at(0).at(1).value<DeviceId>(), player.deviceId());
        QCOMPARE(log.calls,
                 (QList<Call>{Calls::Play("tamoMedia1", true), Calls::Play("tamoMedia1")}));
        // The device stays open at its end.
        QVERIFY(player.isOpen());
    }

    // The music loop closes its device at the end and opens the file again at once: the new
    // device plays on the pipeline of the old one, from the start to its end again. Later,
    // or once the file has changed, the open makes a pipeline of its own.
    void fileOpenedAgainAtOnceKeepsItsPipeline_data()
    {
        QTest::addColumn<QString>("between");
        QTest::addColumn<bool>("samePipeline");
        QTest::newRow("at once") << QString() << true;
        QTest::newRow("after the event loop ran") << QStringLiteral("events") << false;
        QTest::newRow("file replaced") << QStringLiteral("replace") << false;
    }
    void fileOpenedAgainAtOnceKeepsItsPipeline()
    {
        QFETCH(QString, between);
        QFETCH(bool, samePipeline);
        const QString file = m_dir.filePath(QStringLiteral("loop.mp3"));
        QFile::remove(file);
        QVERIFY(QFile::copy(m_tone, file));
        AudioPlayer player(m_sounds);
        QSignalSpy end(&player, &AudioPlayer::playEnded);
        unsigned long long first = 0;
        for (int round = 0; round < 2; ++round) {
            if (round == 1) {
                if (between == QLatin1String("events")) {
                    QCoreApplication::processEvents();
                } else if (between == QLatin1String("replace")) {
                    QVERIFY(QFile::remove(file));
                    QVERIFY(QFile::copy(m_tone2, file));
                }
            }
            player.Init(1);
            player.Load(Path(file));
            QVERIFY(player.isOpen());
            QElapsedTimer played;
            played.start();
            player.PlayNotify();
            QVERIFY(end.wait(10000));
            QCOMPARE(end.takeFirst().at(0).value<End>(), End::Played);
            // The whole tone, not an end left over from the round before.
            QVERIFY2(played.elapsed() >= 200, qPrintable(QString::number(played.elapsed())));
            // The pipeline it played on (the first open's comes once the samples are decoded).
            const unsigned long long serial = m_sounds.pipelineSerial(player.deviceId());
            QVERIFY(serial != 0);
            if (round == 0)
                first = serial;
            else
                QCOMPARE(serial == first, samePipeline);
            player.Stop();
            player.Close();
        }
    }

    // The first open of a music file waits for its samples to be decoded; what is asked for
    // meanwhile is done once they are there, or not at all after a stop or a close.
    void musicAskedForBeforeItsSamplesAreThere_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<int>("end"); // the first end reported
        QTest::newRow("play") << QString() << int(End::Played);
        QTest::newRow("play from 100 ms") << QStringLiteral("from") << int(End::Played);
        QTest::newRow("stop") << QStringLiteral("stop") << int(End::Aborted);
        QTest::newRow("close") << QStringLiteral("close") << int(End::Aborted);
    }
    void musicAskedForBeforeItsSamplesAreThere()
    {
        QFETCH(QString, then);
        QFETCH(int, end);
        QTemporaryDir dir; // a file this service has not decoded yet
        const QString tone = MediaTest::MakeTone(dir.filePath(QStringLiteral("new.mp3")), 0.3, 440);
        QVERIFY(!tone.isEmpty());
        AudioPlayer player(m_sounds);
        QSignalSpy ended(&player, &AudioPlayer::playEnded);
        player.Init(1);
        player.Load(Path(tone));
        QVERIFY(player.isOpen());
        QCOMPARE(m_sounds.pipelineSerial(player.deviceId()), 0ULL); // still decoding
        player.PlayNotify();
        if (then == QLatin1String("from"))
            QCOMPARE(player.Play(100), 1);
        else if (then == QLatin1String("stop"))
            player.Stop();
        else if (then == QLatin1String("close"))
            player.Close();
        QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty(), 10000);
        QCOMPARE(ended.at(0).at(0).value<End>(), End(end));
        if (end == int(End::Played))
            QVERIFY(m_sounds.playsFromMemory(player.deviceId()));
        player.Stop();
        player.Close();
    }

    void stopDuringANotifiedPlayAbortsIt()
    {
        AudioPlayer player(m_sounds);
        player.Init(1);
        player.Load(Path(m_tone));
        QSignalSpy spy(&player, &AudioPlayer::playEnded);
        player.PlayNotify();
        player.Stop();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<End>(), End::Aborted); // aborted, not successful
    }

    void playNotifyOnAClosedPlayerStartsNothing()
    {
        AudioPlayer player(m_sounds);
        player.Init(1);
        QSignalSpy spy(&player, &AudioPlayer::playEnded);
        QCOMPARE(player.PlayNotify(), 1);
        QVERIFY(player.lastError() != "No Error");
        QVERIFY(!player.isPlaying());
        QCOMPARE(spy.count(), 0);
    }

    // A prepared file opens as any file does: a device of its own for each open, the same
    // calls, its end reported with its device; closed, it is ready again.
    void preparedFileOpensAsAnyFile()
    {
        const QString tone = m_tone;
        m_sounds.prepare(tone);
        QTRY_VERIFY(m_sounds.isReady(tone));
        DeviceId previous;
        for (int round = 0; round < 2; ++round) {
            AudioPlayer player(m_sounds);
            player.Init(4);
            CallLog log(m_sounds);
            player.Load(Path(tone));
            QVERIFY(player.isOpen());
            QVERIFY(player.deviceId() != previous);
            previous = player.deviceId();
            QVERIFY(!m_sounds.isReady(tone)); // this device has it
            QSignalSpy end(&player, &AudioPlayer::playEnded);
            player.PlayNotify();
            QVERIFY(end.wait(10000));
            QCOMPARE(end.count(), 1);
            QCOMPARE(end.at(0).at(0).value<End>(), End::Played);
            QCOMPARE(end.at(0).at(1).value<DeviceId>(), player.deviceId());
            player.Stop();
            player.Close();
            QCOMPARE(log.calls,
                     (QList<Call>{Calls::Open(tone, "tamoMedia4"), Calls::Play("tamoMedia4", true),
                                  Calls::Stop("tamoMedia4"), Calls::Close("tamoMedia4")}));
            QCOMPARE(m_sounds.openNames(), QList<QByteArray>());
            QTRY_VERIFY(m_sounds.isReady(tone));
        }
    }

    // Two players on the same prepared file play side by side.
    void preparedFileTwiceAtOnce()
    {
        m_sounds.prepare(m_tone);
        QTRY_VERIFY(m_sounds.isReady(m_tone));
        AudioPlayer a(m_sounds), b(m_sounds);
        a.Init(4);
        b.Init(5);
        a.Load(Path(m_tone));
        b.Load(Path(m_tone));
        QVERIFY(a.isOpen() && b.isOpen());
        QSignalSpy endA(&a, &AudioPlayer::playEnded), endB(&b, &AudioPlayer::playEnded);
        a.PlayNotify();
        b.PlayNotify();
        QTRY_VERIFY_WITH_TIMEOUT(endA.count() == 1 && endB.count() == 1, 10000);
        QCOMPARE(endA.at(0).at(0).value<End>(), End::Played);
        QCOMPARE(endB.at(0).at(0).value<End>(), End::Played);
    }

    // What the file is when it is opened counts, not what it was when it was prepared:
    // replaced by a file the engine cannot play, or unplayable from the start, the open
    // fails a moment later as for any such file.
    void preparedFileThatCannotBePlayed_data()
    {
        QTest::addColumn<bool>("replacedAfterPrepare");
        QTest::newRow("replaced after being prepared") << true;
        QTest::newRow("unplayable when prepared") << false;
    }
    void preparedFileThatCannotBePlayed()
    {
        QFETCH(bool, replacedAfterPrepare);
        const QString file = m_dir.filePath(replacedAfterPrepare ? QStringLiteral("replaced.mp3")
                                                                  : QStringLiteral("bad.mp3"));
        QFile::remove(file);
        if (replacedAfterPrepare) {
            QVERIFY(QFile::copy(m_tone, file));
            m_sounds.prepare(file);
            QTRY_VERIFY(m_sounds.isReady(file));
            QFile::remove(file);
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not an mp3 file\n");
        f.close();
        if (!replacedAfterPrepare)
            m_sounds.prepare(file);
        AudioPlayer player(m_sounds);
        player.Init(4);
        player.Load(Path(file));
        QTRY_VERIFY(!player.isOpen());
        QVERIFY(player.lastError() != "No Error");
        QVERIFY(!player.deviceId().isValid());
        QVERIFY(!m_sounds.isReady(file));
    }

    void destructorStopsAndCloses()
    {
        CallLog log(m_sounds);
        {
            AudioPlayer player(m_sounds);
            player.Init(2);
            player.Load(Path(m_tone));
            player.Play(-1);
        }
        QCOMPARE(log.calls.mid(log.calls.size() - 2),
                 (QList<Call>{Calls::Stop("tamoMedia2"), Calls::Close("tamoMedia2")}));
        QCOMPARE(m_sounds.openNames(), QList<QByteArray>());
    }
};

QTEST_GUILESS_MAIN(TestAudioPlayer)
#include "tst_audioplayer.moc"
