// What the players and the voice play really reaches the sound server: recorded from the
// monitor of a silent sink of a private server.
#include "AudioPlayer.h"
#include "MediaPipeline.h"
#include "MediaTestSupport.h"
#include "SinkRecorder.h"
#include "SoundService.h"
#include "Speech.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <memory>
#include <optional>

namespace {
MediaTest::PrivatePulse* g_pulse = nullptr;
}

class TestAudible : public QObject {
    Q_OBJECT

    SoundService m_sounds;

private slots:
    void initTestCase()
    {
        if (!g_pulse || !g_pulse->ready())
            QSKIP("no PulseAudio server could be started");
        if (QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty())
            QSKIP("parec (pulseaudio-utils) is missing");
    }

    // The main window's music loop: at the end, close and start again. After the first
    // round each round plays on the pipeline of the round before (a long sound rewound by a
    // seek, a short one through ready), from the samples decoded into memory, and each comes
    // to its end. Long: more than twice the music output's buffer; the long case scales the
    // buffer (16 s in the program) down to 1 s, so that it takes seconds rather than a
    // minute.
    void musicLoopIsHeard_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<int>("bufferMs"); // 0: the program's own
        QTest::newRow("short sound") << 0.3 << 3 << 0;
        QTest::newRow("long sound, 1-s buffer") << 2.5 << 2 << 1000;
    }
    void musicLoopIsHeard()
    {
        QFETCH(double, seconds);
        QFETCH(int, rounds);
        QFETCH(int, bufferMs);
        MediaPipeline::SetMusicBuffering(qint64(bufferMs) * 1000, qint64(bufferMs) * 250);
        const auto restore = qScopeGuard([] { MediaPipeline::SetMusicBuffering(0, 0); });
        QVERIFY(bufferMs == 0 || seconds * 1e6 > 2 * MediaPipeline::MusicBufferUs());
        QTemporaryDir dir;
        const QString tone = MediaTest::MakeTone(dir.filePath(QStringLiteral("t.mp3")), seconds, 440);
        QVERIFY(!tone.isEmpty());
        AudioPlayer player(m_sounds);
        QObject window;
        int loops = 0;
        QList<unsigned long long> pipelines;
        bool fromMemory = true; // every round played the decoded samples
        auto start = [&] {
            player.Init(1);
            player.Load(tone.toUtf8());
            player.PlayNotify();
            player.Play(-1);
        };
        connect(&player, &AudioPlayer::playEnded, &window,
                [&](SoundService::End end, SoundService::DeviceId id) {
                    if (end != SoundService::End::Played || id != player.deviceId())
                        return;
                    ++loops;
                    pipelines.append(m_sounds.pipelineSerial(player.deviceId()));
                    fromMemory = fromMemory && m_sounds.playsFromMemory(player.deviceId());
                    player.Stop();
                    player.Close();
                    start();
                },
                Qt::QueuedConnection);
        QVERIFY(g_pulse->StartRecording());
        start();
        QTRY_VERIFY_WITH_TIMEOUT(loops >= rounds, int(rounds * (seconds + 2) * 1000) + 5000);
        const QByteArray pcm = g_pulse->StopRecording();
        player.Stop();
        player.Close();
        const double db = MediaTest::RmsDb(pcm);
        qInfo("music loop: %d loops, %.2f s recorded, RMS %.1f dBFS", loops,
              pcm.size() / 2 / 22050.0, db);
        QVERIFY(pcm.size() > 2 * 22050 * seconds * (rounds - 1)); // every round but the last at least
        QVERIFY2(db > -40.0, qPrintable(QString::number(db)));
        QVERIFY(pipelines.first() != 0);
        QCOMPARE(pipelines.count(pipelines.first()), pipelines.size());
        QVERIFY(fromMemory);
        // Unbroken within each round: a gap only where one round ends and the next begins.
        const QList<int> gaps = MediaTest::Gaps(pcm, 22050, 30);
        QStringList shown;
        for (int ms : gaps)
            shown.append(QString::number(ms));
        qInfo("music loop: gaps of 30 ms or more (ms): %s", qPrintable(shown.join(u' ')));
        QVERIFY2(gaps.size() <= loops, qPrintable(QString::number(gaps.size())));
    }

    void feedbackSoundIsHeard()
    {
        AudioPlayer player(m_sounds, SoundService::Output::Effect);
        player.Init(4);
        player.Load(QByteArrayLiteral(MIRELO_PROGRAM_DIR "/bmusic/right1.mp3"));
        QVERIFY(player.isOpen());
        QSignalSpy end(&player, &AudioPlayer::playEnded);
        QVERIFY(g_pulse->StartRecording());
        player.PlayNotify(); // to know when it has ended
        QVERIFY(end.wait(10000));
        const QByteArray pcm = g_pulse->StopRecording();
        const double db = MediaTest::RmsDb(pcm);
        qInfo("right1.mp3: %.2f s recorded, RMS %.1f dBFS", pcm.size() / 2 / 22050.0, db);
        QVERIFY2(db > -45.0, qPrintable(QString::number(db)));
    }

    // A prepared feedback sound reaches the sink at once: the first sample above -40 dBFS
    // is stamped at most 150 ms after the call (the recording's time stamps, not this
    // test's own waits). Also when the same sound is asked for again right after it has
    // been closed, while it is still being made ready again.
    void feedbackSoundStartsWithTheCall_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("againAtOnce");
        QTest::newRow("right, ready") << QByteArray("right1.mp3") << false;
        QTest::newRow("error, ready") << QByteArray("error1.mp3") << false;
        QTest::newRow("right, again right after its close") << QByteArray("right1.mp3") << true;
    }
    void feedbackSoundStartsWithTheCall()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, againAtOnce);
        using Clock = MediaTest::SinkRecorder::Clock;
        constexpr int kThreshold = 328; // -40 dBFS
        const QByteArray path = MIRELO_PROGRAM_DIR "/bmusic/" + file;
        m_sounds.prepare(QString::fromUtf8(path));
        QTRY_VERIFY_WITH_TIMEOUT(m_sounds.isReady(QString::fromUtf8(path)), 10000);
        MediaTest::SinkRecorder recorder;
        QVERIFY(recorder.Start());
        AudioPlayer player(m_sounds, SoundService::Output::Effect);
        // The main window's sequence for a feedback sound.
        auto play = [&] {
            if (player.isOpen()) {
                player.Stop();
                player.Close();
            }
            player.Init(4);
            player.Load(path);
            player.Play(-1);
        };
        if (againAtOnce) {
            QSignalSpy end(&player, &AudioPlayer::playEnded);
            play();
            player.PlayNotify();
            QVERIFY(end.wait(10000));
            QTRY_VERIFY_WITH_TIMEOUT(recorder.QuietFor(200, kThreshold), 10000);
        }
        const Clock::time_point call = Clock::now();
        play();
        QVERIFY(player.isOpen());
        std::optional<Clock::time_point> heard;
        QTRY_VERIFY_WITH_TIMEOUT((heard = recorder.FirstSoundAfter(call, kThreshold)).has_value(), 10000);
        const double ms = std::chrono::duration<double, std::milli>(*heard - call).count();
        qInfo("%s: first sample %.1f ms after the call", file.constData(), ms);
        QVERIFY2(ms <= 150.0, qPrintable(QString::number(ms)));
        player.Stop();
        player.Close();
    }

    void speechIsHeard()
    {
        std::unique_ptr<Speech> voice(Speech::Create());
        QVERIFY(voice);
        QSignalSpy finished(voice.get(), &Speech::finished);
        QVERIFY(g_pulse->StartRecording());
        voice->Speak(u"高");
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        const QByteArray pcm = g_pulse->StopRecording();
        const double db = MediaTest::RmsDb(pcm);
        qInfo("speech: %.2f s recorded, RMS %.1f dBFS", pcm.size() / 2 / 22050.0, db);
        QVERIFY2(db > -45.0, qPrintable(QString::number(db)));
    }
};

int main(int argc, char** argv)
{
    // The server first: the sound clients of this process find it through the environment.
    MediaTest::PrivatePulse pulse;
    g_pulse = &pulse;
    QCoreApplication app(argc, argv);
    TestAudible tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_audible.moc"
