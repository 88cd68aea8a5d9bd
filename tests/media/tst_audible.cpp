// What the players and the voice play really reaches the sound server: recorded from the
// monitor of a silent sink of a private server.
#include "AudioPlayer.h"
#include "MediaTestSupport.h"
#include "Speech.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
MediaTest::PrivatePulse* g_pulse = nullptr;
}

class TestAudible : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!g_pulse || !g_pulse->ready())
            QSKIP("no PulseAudio server could be started");
        if (QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty())
            QSKIP("parec (pulseaudio-utils) is missing");
    }

    void musicLoopIsHeard()
    {
        QTemporaryDir dir;
        const QString tone = MediaTest::MakeTone(dir.filePath(QStringLiteral("t.mp3")), 0.3, 440);
        QVERIFY(!tone.isEmpty());
        AudioPlayer player;
        QObject window;
        int loops = 0;
        // The main window's music loop: at the end, close and start again.
        auto start = [&] {
            player.Init(1, &window);
            player.Load(tone.toUtf8());
            player.PlayNotify(&window);
            player.Play(-1);
        };
        connect(&player, &AudioPlayer::notify, &window,
                [&](unsigned code, unsigned id) {
                    if (code != 1 || id != player.m_wDeviceID)
                        return;
                    ++loops;
                    player.Stop();
                    player.Close();
                    start();
                },
                Qt::QueuedConnection);
        QVERIFY(g_pulse->StartRecording());
        start();
        QTRY_VERIFY_WITH_TIMEOUT(loops >= 3, 20000);
        const QByteArray pcm = g_pulse->StopRecording();
        player.Stop();
        player.Close();
        const double db = MediaTest::RmsDb(pcm);
        qInfo("music loop: %d loops, %.2f s recorded, RMS %.1f dBFS", loops,
              pcm.size() / 2 / 22050.0, db);
        QVERIFY(pcm.size() > 22050); // more than half a second
        QVERIFY2(db > -40.0, qPrintable(QString::number(db)));
    }

    void feedbackSoundIsHeard()
    {
        AudioPlayer player;
        QObject window;
        player.Init(4, &window);
        player.Load(QByteArrayLiteral(MIRELO_PROGRAM_DIR "/bmusic/right1.mp3"));
        QCOMPARE(player.m_bOpen, 1);
        QSignalSpy end(&player, &AudioPlayer::notify);
        QVERIFY(g_pulse->StartRecording());
        player.PlayNotify(&window); // to know when it has ended
        QVERIFY(end.wait(10000));
        const QByteArray pcm = g_pulse->StopRecording();
        const double db = MediaTest::RmsDb(pcm);
        qInfo("right1.mp3: %.2f s recorded, RMS %.1f dBFS", pcm.size() / 2 / 22050.0, db);
        QVERIFY2(db > -45.0, qPrintable(QString::number(db)));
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
