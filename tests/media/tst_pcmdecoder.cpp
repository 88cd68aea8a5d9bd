// Decoding a sound file whole into memory (the music's samples), and the mp3 decoder's
// clipping of the encoder's delay: every sample of the tone and no other comes out, and the
// engine prints no critical or warning while it decodes or plays.
#include "MediaTestSupport.h"
#include "PcmDecoder.h"
#include "SoundService.h"

#include <QtTest>

#include <glib.h>

#include <memory>

namespace {

// The engine's criticals and warnings, as its libraries log them.
QStringList g_engineMessages;

void OnEngineLog(const gchar* domain, GLogLevelFlags, const gchar* message, gpointer)
{
    g_engineMessages.append(QString::fromUtf8(domain ? domain : "") + QStringLiteral(": ")
                            + QString::fromUtf8(message));
}

} // namespace

class TestPcmDecoder : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::vector<guint> m_handlers;
    std::vector<const char*> m_domains;

    struct Result {
        bool done = false;
        bool ok = false;
        PcmDecoder::Pcm pcm;
        QString error;
    };
    // Decodes file with the limit, waiting for the result (of the engine's own threads).
    static Result Decode(const QString& file, qint64 maxBytes)
    {
        Result result;
        std::unique_ptr<PcmDecoder> decoder(PcmDecoder::Start(
            file, maxBytes,
            [&result](bool ok, const PcmDecoder::Pcm& pcm, const QString& error) {
                result = Result{true, ok, pcm, error};
            }));
        if (!decoder)
            return result;
        // A decode that never ends leaves done false, which each caller checks.
        (void)QTest::qWaitFor([&] { return result.done; }, 10000);
        return result;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_domains = {"GStreamer", "GStreamer-Audio", "GStreamer-Base", "GStreamer-Pbutils", "GLib-GObject"};
        for (const char* domain : m_domains)
            m_handlers.push_back(g_log_set_handler(
                domain, GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING), OnEngineLog,
                nullptr));
    }
    void cleanupTestCase()
    {
        for (size_t i = 0; i < m_handlers.size(); ++i)
            g_log_remove_handler(m_domains[i], m_handlers[i]);
    }
    void init() { g_engineMessages.clear(); }

    // LAME writes the encoder's delay and padding into the file; they are clipped off. At
    // 24 kHz and less a frame holds 576 samples, fewer than the delay: the first audio frame
    // is clipped whole.
    void wholeToneAndNothingElse_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<double>("seconds");
        QTest::newRow("22050 Hz, the first frame clipped whole") << 22050 << 0.5;
        QTest::newRow("11025 Hz, the first frame clipped whole") << 11025 << 0.5;
        QTest::newRow("44100 Hz, 1152 samples a frame") << 44100 << 0.5;
        QTest::newRow("22050 Hz, shorter than the delay") << 22050 << 0.02;
    }
    void wholeToneAndNothingElse()
    {
        QFETCH(int, rate);
        QFETCH(double, seconds);
        const QString tone = MediaTest::MakeTone(
            m_dir.filePath(QStringLiteral("t%1-%2.mp3").arg(rate).arg(seconds)), seconds, 440, rate);
        QVERIFY(!tone.isEmpty());
        const Result result = Decode(tone, 16 << 20);
        QVERIFY(result.done);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.pcm.rate, rate);
        QCOMPARE(result.pcm.channels, 1);
        QCOMPARE(result.pcm.frames(), qint64(qRound(rate * seconds)));
        QVERIFY2(g_engineMessages.isEmpty(), qPrintable(g_engineMessages.join(u'\n')));
    }

    // The same files through the file player's pipeline, prerolled and played to the end.
    void playingPrintsNothing()
    {
        const QString tone = MediaTest::MakeTone(m_dir.filePath(QStringLiteral("play.mp3")), 0.3, 440);
        QVERIFY(!tone.isEmpty());
        SoundService sounds;
        SoundService::DeviceId device;
        QCOMPARE(sounds.open(tone, "tamoMedia4", SoundService::Output::Effect, nullptr, &device),
                 SoundService::Error::None);
        bool ended = false;
        QCOMPARE(sounds.play(device, [&](SoundService::End, SoundService::DeviceId) { ended = true; }),
                 SoundService::Error::None);
        QTRY_VERIFY_WITH_TIMEOUT(ended, 10000);
        QCOMPARE(sounds.close(device), SoundService::Error::None);
        QVERIFY2(g_engineMessages.isEmpty(), qPrintable(g_engineMessages.join(u'\n')));
    }

    void tooLongForTheLimitEndsWithout()
    {
        const QString tone = MediaTest::MakeTone(m_dir.filePath(QStringLiteral("long.mp3")), 1.0, 440);
        QVERIFY(!tone.isEmpty());
        const Result result = Decode(tone, 22050); // half a second of samples
        QVERIFY(result.done);
        QVERIFY(!result.ok);
        QVERIFY(result.pcm.samples.isEmpty());
        QVERIFY(!result.error.isEmpty());
    }

    void notASoundEndsWithout()
    {
        const QString file = m_dir.filePath(QStringLiteral("text.mp3"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4000, 'x'));
        f.close();
        const Result result = Decode(file, 16 << 20);
        QVERIFY(result.done);
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPcmDecoder)
#include "tst_pcmdecoder.moc"
