// The speech voice: creation, the queue of requests, the sound it makes.
#include "Speech.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Takes the sound instead of playing it; each play ends when the test says so.
class HeldOutput final : public Speech::Output {
public:
    struct Held {
        QByteArray pcm;
        std::function<void()> done;
    };
    void Play(const QByteArray& pcm, std::function<void()> done) override
    {
        plays->append({pcm, std::move(done)});
    }
    std::shared_ptr<QList<Held>> plays = std::make_shared<QList<Held>>();
};

} // namespace

class TestSpeech : public QObject {
    Q_OBJECT

private slots:
    void missingVoiceGivesNoSpeech()
    {
        std::unique_ptr<Speech> voice(Speech::Create("no-such-voice-xyz"));
        QVERIFY(!voice);
    }

    void theVoiceSpeaksChineseCharacters()
    {
        std::unique_ptr<Speech> voice(Speech::Create());
        QVERIFY(voice);
        QCOMPARE(Speech::SampleRate(), 22050);
        const QByteArray gao = Speech::Synthesise(Speech::kDefaultVoice, QStringLiteral("高"));
        const QByteArray zhong = Speech::Synthesise(Speech::kDefaultVoice, QStringLiteral("中"));
        QVERIFY(gao.size() > 22050 / 10 * 2); // more than 0.1 s of sound each
        QVERIFY(zhong.size() > 22050 / 10 * 2);
        QVERIFY(gao != zhong);
    }

    void requestsAreSpokenInTurn()
    {
        std::unique_ptr<Speech> voice(Speech::Create());
        QVERIFY(voice);
        auto output = std::make_unique<HeldOutput>();
        auto plays = output->plays;
        voice->SetOutput(std::move(output));
        QSignalSpy started(voice.get(), &Speech::started);
        QSignalSpy finished(voice.get(), &Speech::finished);

        const char16_t gao[] = u"高";
        const char16_t zhong[] = u"中";
        voice->Speak(gao);
        voice->Speak(zhong); // while the first is still to be heard
        QVERIFY(voice->IsSpeaking());

        QTRY_COMPARE(plays->size(), 1);
        QCOMPARE(started.count(), 1);
        QCOMPARE(started.at(0).at(0).toString(), QStringLiteral("高"));
        QVERIFY(plays->at(0).pcm.size() > 22050 / 10 * 2);
        // The second waits however long the first takes.
        QTest::qWait(50);
        QCOMPARE(plays->size(), 1);

        plays->at(0).done();
        QTRY_COMPARE(plays->size(), 2);
        QCOMPARE(started.at(1).at(0).toString(), QStringLiteral("中"));
        QVERIFY(plays->at(1).pcm.size() > 22050 / 10 * 2);
        QVERIFY(plays->at(1).pcm != plays->at(0).pcm);
        QVERIFY(voice->IsSpeaking());
        plays->at(1).done();
        QTRY_VERIFY(!voice->IsSpeaking());
        QCOMPARE(finished.count(), 2);
        QCOMPARE(finished.at(0).at(0).toString(), QStringLiteral("高"));
        QCOMPARE(finished.at(1).at(0).toString(), QStringLiteral("中"));
    }

    void soundOutputPlaysBothRequests()
    {
        // The system's output (or, without a sound server, none: then at once).
        std::unique_ptr<Speech> voice(Speech::Create());
        QVERIFY(voice);
        QSignalSpy finished(voice.get(), &Speech::finished);
        voice->Speak(u"高");
        voice->Speak(u"中");
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 15000);
        QCOMPARE(finished.at(0).at(0).toString(), QStringLiteral("高"));
        QCOMPARE(finished.at(1).at(0).toString(), QStringLiteral("中"));
        QVERIFY(!voice->IsSpeaking());
    }

    void releasingWhileSpeakingIsSafe()
    {
        std::unique_ptr<Speech> voice(Speech::Create());
        QVERIFY(voice);
        QSignalSpy started(voice.get(), &Speech::started);
        voice->Speak(u"高");
        voice->Speak(u"中");
        QTRY_VERIFY(started.count() >= 1);
        voice.reset(); // mid-sentence, with a request still queued
        QTest::qWait(100); // nothing left over may run now
    }
};

QTEST_GUILESS_MAIN(TestSpeech)
#include "tst_speech.moc"
