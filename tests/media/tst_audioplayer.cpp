// The audio player: its results, the commands it sends, its devices and notifications.
#include "AudioPlayer.h"
#include "MediaControl.h"
#include "MediaTestSupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using MediaTest::CommandLog;

class TestAudioPlayer : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_tone;  // 0.3 s
    QString m_tone2; // another file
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
        QTRY_VERIFY(MediaControl::OpenAliases().isEmpty());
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
        AudioPlayer player;
        player.Init(3, nullptr);
        if (openedBefore) {
            player.Load(Path(m_tone));
            QCOMPARE(player.m_bOpen, 1);
            QCOMPARE(player.Close(), 1);
        }
        CommandLog log;
        QCOMPARE(player.Play(-1), 0);
        QCOMPARE(player.Play(1500), 0);
        QCOMPARE(player.Stop(), 0);
        QCOMPARE(player.Close(), 1);
        QCOMPARE(log.commands, QList<QByteArray>());
        QCOMPARE(player.m_bOpen, 0);
        QCOMPARE(player.m_wDeviceID, 0u);
        QCOMPARE(player.m_bPlaying, 0);
    }

    void loadOfMissingFileLeavesPlayerClosed()
    {
        AudioPlayer player;
        player.Init(1, nullptr);
        player.Load(Path(m_tone));
        const uint32_t id = player.m_wDeviceID;
        QVERIFY(id != 0);
        player.Stop();
        player.Close();

        CommandLog log;
        player.Init(1, nullptr);
        player.Load(Path(m_dir.filePath(QStringLiteral("missing.mp3"))));
        QCOMPARE(player.m_bOpen, 0);
        QCOMPARE(player.m_wDeviceID, 0u); // as Close left it
        QVERIFY(player.m_strLastError != "No Error");
        QVERIFY(!player.m_strLastError.isEmpty());
        QCOMPARE(player.Play(-1), 0);
        QCOMPARE(log.Starting("play"), QList<QByteArray>());
        QCOMPARE(MediaControl::OpenAliases(), QList<QByteArray>());
    }

    void unplayableFileClosesThePlayer()
    {
        const QString bad = m_dir.filePath(QStringLiteral("not-sound.mp3"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not an mp3 file\n");
        f.close();

        AudioPlayer player;
        player.Init(1, nullptr);
        player.Load(Path(bad));
        // The engine decodes in the background: the open fails a moment later.
        QTRY_COMPARE(player.m_bOpen, 0);
        QVERIFY(player.m_strLastError != "No Error");
        QCOMPARE(player.m_wDeviceID, 0u);
        CommandLog log;
        QCOMPARE(player.Play(-1), 0);
        QCOMPARE(log.commands, QList<QByteArray>());
    }

    void commandTexts_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QByteArray>("command");
        QTest::newRow("current position") << -1 << QByteArray("play tamoMedia7");
        QTest::newRow("from 1500") << 1500 << QByteArray("play tamoMedia7 from 1500");
        QTest::newRow("from 0") << 0 << QByteArray("play tamoMedia7 from 0");
    }
    void commandTexts()
    {
        QFETCH(int, position);
        QFETCH(QByteArray, command);
        AudioPlayer player;
        player.Init(7, nullptr);
        QCOMPARE(player.m_strAlias, QByteArray("tamoMedia7"));
        CommandLog log;
        player.Load(Path(m_tone));
        QCOMPARE(player.m_strLastError, QByteArray("No Error"));
        QCOMPARE(player.Play(position), 1);
        QCOMPARE(player.m_bPlaying, 1);
        QCOMPARE(player.Stop(), 1);
        QCOMPARE(player.m_bOpen, 1);
        QCOMPARE(player.Close(), 1);
        QCOMPARE(player.m_bOpen, 0);
        QCOMPARE(player.m_wDeviceID, 0u);
        const QList<QByteArray> expected = {
            "open " + Path(m_tone) + " type MPEGvideo alias tamoMedia7", command,
            "stop tamoMedia7", "close tamoMedia7"};
        QCOMPARE(log.commands, expected);
    }

    void eachOpenHasItsOwnDevice()
    {
        AudioPlayer music, effect;
        music.Init(1, nullptr);
        effect.Init(4, nullptr);
        music.Load(Path(m_tone));
        effect.Load(Path(m_tone2));
        QVERIFY(music.m_bOpen && effect.m_bOpen);
        QVERIFY(music.m_wDeviceID != effect.m_wDeviceID);
        const uint32_t first = music.m_wDeviceID;
        music.Stop();
        music.Close();
        music.Init(1, nullptr);
        music.Load(Path(m_tone));
        QVERIFY(music.m_wDeviceID != first);
        QVERIFY(music.m_wDeviceID != effect.m_wDeviceID);
        QCOMPARE(MediaControl::OpenAliases().size(), 2);
    }

    void aliasInUseCannotBeOpenedTwice()
    {
        AudioPlayer a, b;
        a.Init(5, nullptr);
        b.Init(5, nullptr);
        a.Load(Path(m_tone));
        b.Load(Path(m_tone2));
        QCOMPARE(a.m_bOpen, 1);
        QCOMPARE(b.m_bOpen, 0);
        QVERIFY(b.m_strLastError != "No Error");
    }

    void initClosesTheDeviceStillOpen()
    {
        AudioPlayer player;
        player.Init(1, nullptr);
        player.Load(Path(m_tone));
        player.Play(-1);
        const uint32_t id = player.m_wDeviceID;
        CommandLog log;
        QCOMPARE(player.Init(1, nullptr), 1);
        QCOMPARE(log.commands, (QList<QByteArray>{"stop tamoMedia1", "close tamoMedia1"}));
        QCOMPARE(MediaControl::OpenAliases(), QList<QByteArray>());
        player.Load(Path(m_tone2)); // the alias is free again
        QCOMPARE(player.m_bOpen, 1);
        QVERIFY(player.m_wDeviceID != id);
    }

    void endOfPlayIsNotified()
    {
        AudioPlayer player;
        QObject window;
        player.Init(1, &window);
        player.Load(Path(m_tone));
        QSignalSpy spy(&player, &AudioPlayer::notify);
        CommandLog log;
        QCOMPARE(player.PlayNotify(&window), 1);
        QCOMPARE(player.Play(-1), 1);
        QVERIFY(spy.wait(10000));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toUInt(), 1u);
        QCOMPARE(spy.at(0).at(1).toUInt(), player.m_wDeviceID);
        QCOMPARE(log.commands,
                 (QList<QByteArray>{"play device " + QByteArray::number(player.m_wDeviceID)
                                        + " notify",
                                    "play tamoMedia1"}));
        // The device stays open at its end.
        QCOMPARE(player.m_bOpen, 1);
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
        AudioPlayer player;
        QObject window;
        QSignalSpy end(&player, &AudioPlayer::notify);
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
            player.Init(1, &window);
            player.Load(Path(file));
            QCOMPARE(player.m_bOpen, 1);
            const unsigned long long serial = MediaControl::PipelineSerial(player.m_strAlias);
            QVERIFY(serial != 0);
            if (round == 0)
                first = serial;
            else
                QCOMPARE(serial == first, samePipeline);
            QElapsedTimer played;
            played.start();
            player.PlayNotify(&window);
            QVERIFY(end.wait(10000));
            QCOMPARE(end.takeFirst().at(0).toUInt(), 1u);
            // The whole tone, not an end left over from the round before.
            QVERIFY2(played.elapsed() >= 200, qPrintable(QString::number(played.elapsed())));
            player.Stop();
            player.Close();
        }
    }

    void stopDuringANotifiedPlayAbortsIt()
    {
        AudioPlayer player;
        QObject window;
        player.Init(1, &window);
        player.Load(Path(m_tone));
        QSignalSpy spy(&player, &AudioPlayer::notify);
        player.PlayNotify(&window);
        player.Stop();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toUInt(), 4u); // aborted, not successful
    }

    void playNotifyOnAClosedPlayerStartsNothing()
    {
        AudioPlayer player;
        QObject window;
        player.Init(1, &window);
        QSignalSpy spy(&player, &AudioPlayer::notify);
        QCOMPARE(player.PlayNotify(&window), 1);
        QVERIFY(player.m_strLastError != "No Error");
        QCOMPARE(player.m_bPlaying, 0);
        QCOMPARE(spy.count(), 0);
    }

    // A prepared file opens as any file does: a device of its own for each open, the same
    // commands, its end notified with its identifier; closed, it is ready again.
    void preparedFileOpensAsAnyFile()
    {
        const QByteArray tone = Path(m_tone);
        AudioPlayer::Prepare(tone);
        QTRY_VERIFY(MediaControl::IsReady(tone));
        QObject window;
        uint32_t previous = 0;
        for (int round = 0; round < 2; ++round) {
            AudioPlayer player;
            player.Init(4, &window);
            CommandLog log;
            player.Load(tone);
            QCOMPARE(player.m_bOpen, 1);
            QVERIFY(player.m_wDeviceID != previous);
            previous = player.m_wDeviceID;
            QVERIFY(!MediaControl::IsReady(tone)); // this device has it
            QSignalSpy end(&player, &AudioPlayer::notify);
            player.PlayNotify(&window);
            QVERIFY(end.wait(10000));
            QCOMPARE(end.count(), 1);
            QCOMPARE(end.at(0).at(0).toUInt(), 1u);
            QCOMPARE(end.at(0).at(1).toUInt(), player.m_wDeviceID);
            player.Stop();
            player.Close();
            QCOMPARE(log.commands,
                     (QList<QByteArray>{"open " + tone + " type MPEGvideo alias tamoMedia4",
                                        "play device " + QByteArray::number(previous) + " notify",
                                        "stop tamoMedia4", "close tamoMedia4"}));
            QCOMPARE(MediaControl::OpenAliases(), QList<QByteArray>());
            QTRY_VERIFY(MediaControl::IsReady(tone));
        }
    }

    // Two players on the same prepared file play side by side.
    void preparedFileTwiceAtOnce()
    {
        const QByteArray tone = Path(m_tone);
        AudioPlayer::Prepare(tone);
        QTRY_VERIFY(MediaControl::IsReady(tone));
        QObject window;
        AudioPlayer a, b;
        a.Init(4, &window);
        b.Init(5, &window);
        a.Load(tone);
        b.Load(tone);
        QVERIFY(a.m_bOpen && b.m_bOpen);
        QSignalSpy endA(&a, &AudioPlayer::notify), endB(&b, &AudioPlayer::notify);
        a.PlayNotify(&window);
        b.PlayNotify(&window);
        QTRY_VERIFY_WITH_TIMEOUT(endA.count() == 1 && endB.count() == 1, 10000);
        QCOMPARE(endA.at(0).at(0).toUInt(), 1u);
        QCOMPARE(endB.at(0).at(0).toUInt(), 1u);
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
            AudioPlayer::Prepare(Path(file));
            QTRY_VERIFY(MediaControl::IsReady(Path(file)));
            QFile::remove(file);
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not an mp3 file\n");
        f.close();
        if (!replacedAfterPrepare)
            AudioPlayer::Prepare(Path(file));
        AudioPlayer player;
        player.Init(4, nullptr);
        player.Load(Path(file));
        QTRY_COMPARE(player.m_bOpen, 0);
        QVERIFY(player.m_strLastError != "No Error");
        QCOMPARE(player.m_wDeviceID, 0u);
        QVERIFY(!MediaControl::IsReady(Path(file)));
    }

    void destructorStopsAndCloses()
    {
        CommandLog log;
        {
            AudioPlayer player;
            player.Init(2, nullptr);
            player.Load(Path(m_tone));
            player.Play(-1);
        }
        QCOMPARE(log.commands.mid(log.commands.size() - 2),
                 (QList<QByteArray>{"stop tamoMedia2", "close tamoMedia2"}));
        QCOMPARE(MediaControl::OpenAliases(), QList<QByteArray>());
    }
};

QTEST_GUILESS_MAIN(TestAudioPlayer)
#include "tst_audioplayer.moc"
