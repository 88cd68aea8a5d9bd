// The main window's music, feedback sounds, speech and its theme and music menus.
#include "MainWindow.h"
#include "Gbk.h"
#include "SoundService.h"
#include "Speech.h"
#include "TestSupport.h"
#include "WindowFixture.h"
#include "../media/MediaTestSupport.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <memory>

using MediaTest::CallLog;
using Call = SoundService::Call;
using DeviceId = SoundService::DeviceId;
using End = SoundService::End;
namespace Calls = MediaTest::Calls;

namespace {

QByteArray Utf8Gbk(const QString& s) { return Gbk::FromUnicode(s); }

// A main window on a private program directory, set up as far as the media need it.
struct Window : WindowFixture {
    QString tone, tone2;
    Window()
    {
        make();
        const QByteArray appDir = Gbk::FromUnicode(dir.path());
        dlg->settings().setProgramDir(appDir);
        tone = MediaTest::MakeTone(dir.file(QStringLiteral("tone.mp3")), 0.3, 440);
        tone2 = MediaTest::MakeTone(dir.file(QStringLiteral("tone2.mp3")), 0.3, 660);
        dlg->media().setMusicFile(Gbk::FromUnicode(tone));
        dlg->media().setFeedbackFiles(Gbk::FromUnicode(dir.file(QStringLiteral("bmusic/right1.mp3"))),
                                      Gbk::FromUnicode(dir.file(QStringLiteral("bmusic/error1.mp3"))));
    }
    ~Window()
    {
        dlg->media().stopMusic();
        dlg->media().stopEffect();
        // Nothing may outlive a case.
        if (!sounds().openNames().isEmpty())
            QTest::qFail("a sound device is still open", __FILE__, __LINE__);
    }
    QByteArray AppPath(const char* rel) const { return dlg->settings().programDir() + rel; }
    SoundService& sounds() { return dlg->media().sounds(); }
};

// The open of a GBK path on the player of that number: 1 the music's, 4 the effects'.
Call OpenOf(const QByteArray& file, int alias)
{
    return Calls::Open(QString::fromUtf8(Gbk::ToLocalPath(file)),
                       "tamoMedia" + QByteArray::number(alias),
                       alias == 1 ? SoundService::Output::Music : SoundService::Output::Effect);
}

QString LocalPath(const QByteArray& gbkPath) { return QString::fromUtf8(Gbk::ToLocalPath(gbkPath)); }

} // namespace

class TestMedia : public QObject {
    Q_OBJECT

private slots:

    void themeMenu_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("主题1") << 32780 << QByteArray("/theme/charming1.bmp");
        QTest::newRow("主题2") << 32781 << QByteArray("/theme/charming2.bmp");
        QTest::newRow("主题3") << 32812 << QByteArray("/theme/charming3.bmp");
        QTest::newRow("主题10") << 32819 << QByteArray("/theme/charming10.bmp");
    }
    void themeMenu()
    {
        QFETCH(int, command);
        QFETCH(QByteArray, file);
        Window w;
        w.dlg->resize(1024, 768);
        w.dlg->Button(IDC_CHANGE_THEME)->setGeometry(300, 600, 78, 23);
        QList<Dialogs::MenuItem> shown;
        QPoint at;
        w.fs.dialogs.popUp = [&](const QList<Dialogs::MenuItem>& items, const QPoint& p) {
            shown = items;
            at = p;
            return command;
        };
        w.dlg->OnChangeTheme();
        QCOMPARE(shown.size(), 11);
        QCOMPARE(shown.at(0).text, QStringLiteral("主题1"));
        QCOMPARE(shown.at(9).text, QStringLiteral("主题10"));
        QCOMPARE(shown.at(9).commandId, 32819);
        QCOMPARE(shown.at(10).text, QStringLiteral("其他"));
        QCOMPARE(shown.at(10).commandId, 32786);
        QCOMPARE(at, w.dlg->Button(IDC_CHANGE_THEME)->mapToGlobal(QPoint(78, 0))); // right edge, top
        QCOMPARE(w.dlg->ThemePath(), w.AppPath(file.constData()));
    }

    void musicMenuItemWhileOffOnlyChangesThePath()
    {
        Window w;
        w.dlg->Button(IDC_CHANGE_MUSIC)->setGeometry(400, 600, 78, 23);
        QList<Dialogs::MenuItem> shown;
        w.fs.dialogs.popUp = [&](const QList<Dialogs::MenuItem>& items, const QPoint&) {
            shown = items;
            return 32784; // "音乐2"
        };
        CallLog log(w.sounds()); // the music is off
        w.dlg->OnChangeMusic();
        QCOMPARE(shown.size(), 11);
        QCOMPARE(shown.at(0).commandId, 32787);
        QCOMPARE(shown.at(1).text, QStringLiteral("音乐2"));
        QCOMPARE(shown.at(10).commandId, 32785);
        QCOMPARE(w.dlg->media().musicFile(), w.AppPath("/bmusic/start2.mp3"));
        QCOMPARE(log.calls, QList<Call>());
        QCOMPARE(w.dlg->media().isMusicOpen(), false);

        // Turning the music on plays the chosen file.
        w.dlg->OnMusicToggle();
        QVERIFY(w.dlg->CheckBox(IDC_MUSIC_ON)->isChecked());
        QCOMPARE(w.dlg->media().isMusicOpen(), true);
        QCOMPARE(log.Of(Call::Kind::Open), QList<Call>{OpenOf(w.AppPath("/bmusic/start2.mp3"), 1)});
        QCOMPARE(log.Of(Call::Kind::Play),
                 (QList<Call>{Calls::Play("tamoMedia1", true), Calls::Play("tamoMedia1")}));
    }

    void musicMenuItemWhilePlayingRestartsWithTheNewFile()
    {
        Window w;
        w.dlg->media().startMusic();
        const DeviceId before = w.dlg->media().musicDevice();
        QVERIFY(before.isValid());
        CallLog log(w.sounds());
        w.dlg->OnMenuCommand(32811); // "音乐10"
        const QByteArray file = w.AppPath("/bmusic/start10.mp3");
        QCOMPARE(w.dlg->media().musicFile(), file);
        const QList<Call> expected = {Calls::Stop("tamoMedia1"), Calls::Close("tamoMedia1"),
                                      OpenOf(file, 1), Calls::Play("tamoMedia1", true),
                                      Calls::Play("tamoMedia1")};
        QCOMPARE(log.calls, expected);
        QVERIFY(w.dlg->media().musicDevice() != before);
    }

    void otherFile_data()
    {
        QTest::addColumn<bool>("theme");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("theme, cancelled") << true << true;
        QTest::newRow("theme, chosen") << true << false;
        QTest::newRow("music, cancelled") << false << true;
        QTest::newRow("music, chosen") << false << false;
    }
    void otherFile()
    {
        QFETCH(bool, theme);
        QFETCH(bool, cancel);
        Window w;
        w.dlg->media().startMusic();
        w.dlg->SetThemePath(w.AppPath("/theme/charming3.bmp"));
        const QByteArray themeBefore = w.dlg->ThemePath();
        const QByteArray musicBefore = w.dlg->media().musicFile();
        const DeviceId device = w.dlg->media().musicDevice();
        const QString chosen = theme ? w.dir.file(QStringLiteral("theme/charming5.bmp")) : w.tone2;
        Dialogs::FileRequest asked;
        w.fs.dialogs.openFile = [&](const Dialogs::FileRequest& r) {
            asked = r;
            return cancel ? QString() : chosen;
        };
        CallLog log(w.sounds());
        w.dlg->OnMenuCommand(theme ? 32786 : 32785);
        if (theme) {
            QCOMPARE(asked.filter, QStringLiteral("BMP文件(*.BMP) (*.bmp *.BMP)"));
            QCOMPARE(asked.defaultSuffix, QStringLiteral("BMP"));
            QCOMPARE(asked.directory, w.dir.path() + QStringLiteral("/theme"));
        } else {
            QCOMPARE(asked.filter, QStringLiteral("mp3文件(*.mp3) (*.mp3 *.MP3)"));
            QCOMPARE(asked.defaultSuffix, QStringLiteral("mp3"));
            QCOMPARE(asked.directory, w.dir.path() + QStringLiteral("/bmusic"));
        }
        if (cancel) {
            QCOMPARE(w.dlg->ThemePath(), themeBefore);
            QCOMPARE(w.dlg->media().musicFile(), musicBefore);
            QCOMPARE(log.calls, QList<Call>());
            QCOMPARE(w.dlg->media().musicDevice(), device);
        } else if (theme) {
            QCOMPARE(w.dlg->ThemePath(), Gbk::FromUnicode(chosen));
            QCOMPARE(w.dlg->media().musicFile(), musicBefore);
            QCOMPARE(log.calls, QList<Call>());
        } else {
            QCOMPARE(w.dlg->media().musicFile(), Gbk::FromUnicode(chosen));
            QCOMPARE(log.Of(Call::Kind::Open), QList<Call>{OpenOf(Gbk::FromUnicode(chosen), 1)});
        }
    }

    void musicLoopsFromItsBeginning()
    {
        Window w;
        CallLog log(w.sounds());
        w.dlg->media().startMusic();
        QList<DeviceId> devices{w.dlg->media().musicDevice()};
        // Each end closes the device and opens the file afresh, which starts it at 0.
        QTRY_VERIFY_WITH_TIMEOUT(log.Of(Call::Kind::Open).size() >= 4, 20000);
        const Call open = OpenOf(Gbk::FromUnicode(w.tone), 1);
        for (const Call& c : log.Of(Call::Kind::Open))
            QCOMPARE(c, open);
        QCOMPARE(w.dlg->media().isMusicOpen(), true);
        QVERIFY(w.dlg->media().musicDevice() != devices.first());
        // Between two opens: stop and close of the old device.
        const int second = static_cast<int>(log.calls.indexOf(open, 1));
        QVERIFY(second > 2);
        QCOMPARE(log.calls.at(second - 2), Calls::Stop("tamoMedia1"));
        QCOMPARE(log.calls.at(second - 1), Calls::Close("tamoMedia1"));
    }

    void otherEndsRestartNothing_data()
    {
        QTest::addColumn<End>("end");
        QTest::addColumn<int>("which"); // 0 the music device, 1 an old music device, 2 the effect device
        QTest::newRow("played, old device") << End::Played << 1;
        QTest::newRow("played, effect device") << End::Played << 2;
        QTest::newRow("superseded, music device") << End::Superseded << 0;
        QTest::newRow("aborted, music device") << End::Aborted << 0;
        QTest::newRow("failed, music device") << End::Failed << 0;
    }
    void otherEndsRestartNothing()
    {
        QFETCH(End, end);
        QFETCH(int, which);
        Window w;
        w.dlg->media().startMusic();
        const DeviceId old = w.dlg->media().musicDevice();
        w.dlg->media().stopMusic();
        w.dlg->media().startMusic();
        w.dlg->media().playRight();
        const DeviceId current = w.dlg->media().musicDevice();
        QVERIFY(current != old);
        const DeviceId ids[] = {current, old, w.dlg->media().effectDevice()};
        CallLog log(w.sounds());
        w.dlg->media().playEnded(end, ids[which]);
        QCOMPARE(log.calls, QList<Call>());
        QCOMPARE(w.dlg->media().musicDevice(), current);
        // The end of the music's own play restarts it.
        w.dlg->media().playEnded(End::Played, current);
        QCOMPARE(log.Of(Call::Kind::Open).size(), 1);
    }

    void feedbackSoundsInQuickSuccession()
    {
        Window w;
        CallLog log(w.sounds());
        w.dlg->media().playRight();
        QCOMPARE(w.dlg->media().isEffectOpen(), true);
        w.dlg->media().playError();
        const QList<Call> expected = {
            OpenOf(w.dlg->media().rightFile(), 4), Calls::Play("tamoMedia4"), Calls::Stop("tamoMedia4"),
            Calls::Close("tamoMedia4"), OpenOf(w.dlg->media().errorFile(), 4), Calls::Play("tamoMedia4")};
        QCOMPARE(log.calls, expected);
        QCOMPARE(w.sounds().openNames(), QList<QByteArray>{"tamoMedia4"});
    }

    void musicToggleTurnsTheStrokeCheckOff()
    {
        Window w;
        QTest::mouseClick(w.dlg->CheckBox(IDC_CHECK_EACH), Qt::LeftButton); // music is off
        QVERIFY(w.dlg->CheckBox(IDC_CHECK_EACH)->isChecked());
        QVERIFY(!w.dlg->CheckBox(IDC_MUSIC_ON)->isChecked());
        w.dlg->media().playRight();
        // Through the check box, as a click does.
        QTest::mouseClick(w.dlg->CheckBox(IDC_MUSIC_ON), Qt::LeftButton);
        QVERIFY(w.dlg->CheckBox(IDC_MUSIC_ON)->isChecked());
        QVERIFY(!w.dlg->CheckBox(IDC_CHECK_EACH)->isChecked());
        QVERIFY(!w.dlg->Engine().IsOn(Play::Switch::CheckEachStroke));
        QCOMPARE(w.dlg->media().isEffectOpen(), false);
        QCOMPARE(w.dlg->media().isMusicOpen(), true);
        QCOMPARE(w.sounds().openNames(), QList<QByteArray>{"tamoMedia1"});
    }

    void strokeCheckTurnsTheMusicOff()
    {
        Window w;
        w.dlg->OnMusicToggle();
        QVERIFY(w.dlg->CheckBox(IDC_MUSIC_ON)->isChecked());
        QCOMPARE(w.dlg->media().isMusicOpen(), true);
        CallLog log(w.sounds());
        w.dlg->OnCheckEachStrokeToggle();
        QVERIFY(w.dlg->CheckBox(IDC_CHECK_EACH)->isChecked());
        QVERIFY(!w.dlg->CheckBox(IDC_MUSIC_ON)->isChecked());
        QCOMPARE(w.dlg->media().isMusicOpen(), false);
        QCOMPARE(log.calls, (QList<Call>{Calls::Stop("tamoMedia1"), Calls::Close("tamoMedia1")}));
    }

    void musicToggle_data()
    {
        QTest::addColumn<int>("musicOn");
        QTest::addColumn<bool>("playerOpen");
        QTest::addColumn<int>("musicOnAfter");
        QTest::addColumn<bool>("openAfter");
        QTest::addColumn<int>("opens");
        QTest::newRow("on and playing -> off") << 1 << true << 0 << false << 0;
        QTest::newRow("on, player closed -> off") << 1 << false << 0 << false << 0;
        QTest::newRow("off -> on, starts") << 0 << false << 1 << true << 1;
        QTest::newRow("off but open -> on, keeps playing") << 0 << true << 1 << true << 0;
    }
    void musicToggle()
    {
        QFETCH(int, musicOn);
        QFETCH(bool, playerOpen);
        QFETCH(int, musicOnAfter);
        QFETCH(bool, openAfter);
        QFETCH(int, opens);
        Window w;
        // The switch and the player as the row says, however they came to differ.
        if (musicOn)
            w.dlg->OnMusicToggle(); // on, and playing
        if (musicOn && !playerOpen)
            w.dlg->media().stopMusic();
        if (!musicOn && playerOpen)
            w.dlg->media().startMusic();
        const DeviceId device = w.dlg->media().musicDevice();
        CallLog log(w.sounds());
        w.dlg->OnMusicToggle();
        QCOMPARE(w.dlg->Engine().IsOn(Play::Switch::Music), musicOnAfter == 1);
        QCOMPARE(w.dlg->CheckBox(IDC_MUSIC_ON)->isChecked(), musicOnAfter == 1);
        QCOMPARE(w.dlg->media().isMusicOpen(), openAfter);
        QCOMPARE(log.Of(Call::Kind::Open).size(), opens);
        if (playerOpen && openAfter)
            QCOMPARE(w.dlg->media().musicDevice(), device);
    }

    void speak_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("buffer");
        QTest::newRow("a character") << Utf8Gbk(QStringLiteral("高")) << 1 << QStringLiteral("高");
        QTest::newRow("two characters") << Utf8Gbk(QStringLiteral("中国")) << 1 << QStringLiteral("中国");
        QTest::newRow("empty") << QByteArray() << -1 << QString();
        QTest::newRow("undecodable") << QByteArray("\xFF\xFF") << -1 << QString();
    }
    void speak()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, result);
        QFETCH(QString, buffer);
        Window w;
        w.dlg->media().createVoice();
        QVERIFY(w.dlg->media().voice());
        w.dlg->media().voice()->SetOutput(nullptr); // heard at once
        QCOMPARE(w.dlg->media().speak(Utf8Gbk(QStringLiteral("大")).constData()), 1);
        QCOMPARE(w.dlg->media().speak(text.constData()), result);
        if (buffer.isEmpty()) {
            QVERIFY(w.dlg->media().spokenText().isEmpty()); // the previous text is freed
        } else {
            QVERIFY(!w.dlg->media().spokenText().isEmpty());
            QCOMPARE(w.dlg->media().spokenText(), buffer);
        }
        w.dlg->media().releaseVoice();
        QVERIFY(!w.dlg->media().voice());
        QVERIFY(w.dlg->media().spokenText().isEmpty());
    }

    void twoCharactersAreBothSpokenInOrder()
    {
        Window w;
        w.dlg->media().createVoice();
        QVERIFY(w.dlg->media().voice());
        QSignalSpy finished(w.dlg->media().voice(), &Speech::finished);
        QCOMPARE(w.dlg->media().speak(Utf8Gbk(QStringLiteral("高")).constData()), 1);
        QCOMPARE(w.dlg->media().speak(Utf8Gbk(QStringLiteral("中")).constData()), 1);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 15000);
        QCOMPARE(finished.at(0).at(0).toString(), QStringLiteral("高"));
        QCOMPARE(finished.at(1).at(0).toString(), QStringLiteral("中"));
        w.dlg->media().releaseVoice();
    }

    void noVoiceIsSilent()
    {
        Window w;
        w.dlg->media().setVoiceName("no-such-voice-xyz");
        w.dlg->media().createVoice();
        QVERIFY(!w.dlg->media().voice());
        QCOMPARE(w.dlg->media().speak(Utf8Gbk(QStringLiteral("高")).constData()), -1);
        QVERIFY(w.dlg->media().spokenText().isEmpty());
        QVERIFY(w.fs.messages.shown.isEmpty());
    }

    // Once the window is up, the right and the error sound wait ready to start.
    // The feedback sounds are kept ready while a mode that plays them is on, and let go
    // otherwise (a ready sound keeps an output open on the sound server).
    void feedbackSoundsReadyWhileAModeNeedsThem()
    {
        Window w;
        w.dlg->setUp(); // without a settings file stroke-by-stroke mode is off
        QVERIFY(!w.dlg->media().rightFile().isEmpty() && !w.dlg->media().errorFile().isEmpty());
        QCoreApplication::processEvents();
        QVERIFY(!w.sounds().isReady(LocalPath(w.dlg->media().rightFile())));
        QTest::mouseClick(w.dlg->CheckBox(IDC_CHECK_EACH), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(w.sounds().isReady(LocalPath(w.dlg->media().rightFile()))
                                     && w.sounds().isReady(LocalPath(w.dlg->media().errorFile())),
                                 10000);
        QTest::mouseClick(w.dlg->CheckBox(IDC_CHECK_EACH), Qt::LeftButton);
        QVERIFY(!w.sounds().isReady(LocalPath(w.dlg->media().rightFile())));
        QVERIFY(!w.sounds().isReady(LocalPath(w.dlg->media().errorFile())));
        w.dlg->OnExit();
    }

    void startUpCharacterIsNotSpoken()
    {
        Window w;
        w.dlg->setUp();
        QVERIFY(w.dlg->media().voice());
        // Nothing was handed to the voice (the queue counts requests as they are made).
        QVERIFY(!w.dlg->media().voice()->IsSpeaking());
        QVERIFY(w.dlg->media().spokenText().isEmpty());
        w.dlg->OnExit();
        QVERIFY(!w.dlg->media().voice());
    }
};

MIRELO_TEST_MAIN(TestMedia)
#include "tst_media.moc"
