// The main window as the front end of the play engine: input in, the engine's requests out.
#include "MainWindow.h"

#include "ContourPainter.h"
#include "Gbk.h"
#include "LessonReading.h"
#include "PlayRules.h"

#include <QRegion>

#include <cstring>

void MainWindow::FreeCharacter()
{
    m_board.freeCharacter();
}

// ---- Input -------------------------------------------------------------------------------

void MainWindow::OnCheckEachStrokeToggle()
{
    m_engine.Toggle(Play::Switch::CheckEachStroke);
}

void MainWindow::OnHintToggle()
{
    m_engine.Toggle(Play::Switch::Hint);
}

void MainWindow::OnDemoFirstToggle()
{
    m_engine.Toggle(Play::Switch::DemoFirst);
}

void MainWindow::OnHintTimer()
{
    m_engine.HintTick();
}

void MainWindow::OnDemonstrate()
{
    m_engine.Demonstrate();
}

int MainWindow::OnGoToCharacter(const char* text)
{
    char buffer[4] = {0, 0, 0, 0};
    if (text)
        std::strncpy(buffer, text, 3);
    ChangeCharacter(buffer);
    return 1;
}

void MainWindow::ChangeCharacter(const char* text)
{
    // After the exit sequence nothing is loaded any more (nothing would free it).
    if (HasExited())
        return;
    // A carry or a sequence cannot survive its pieces.
    m_engine.Abort();
    FreeCharacter();
    // The web panel names the new character, so it is current from here on.
    m_hanzi = text ? QByteArray(text, static_cast<int>(strnlen(text, 3))) : QByteArray();
    m_web.showCharacterPage();
    LoadCharacter(text);
    if (HasExited())
        return; // the stroke-order database could not be opened
    // Only what the window itself draws of a character: the sample, the board's glyph and
    // the pinyin block. The tray's pieces and the strip's buttons are widgets that repaint
    // their own places; the lesson's title changes with the lesson, which repaints it. Each
    // area left out is about a fifth of the window copied to the display per change.
    for (const QRect& area : {m_board.sampleArea(), m_board.boardArea(), m_rcPinyin})
        update(area);
    // The demonstration first when it is on; the hints and the voice come after it.
    m_engine.Begin();
}

// ---- What the engine asks for ------------------------------------------------------------

void MainWindow::PlaySound(Play::Sound sound)
{
    if (sound == Play::Sound::Right)
        m_media.playRight();
    else
        m_media.playError();
}

void MainWindow::SetCarrying(bool carrying)
{
    if (carrying) {
        m_hCurCurrent = m_hCurMove;
        updateCursor();
        if (isVisible())
            grabMouse();
    } else {
        releaseMouse();
        m_hCurCurrent = m_hCurNormal;
        updateCursor();
    }
}

void MainWindow::CheckDone(const Play::CheckResult& result)
{
    // Into the child's learning record first (it stays on this machine), then to the panel.
    LearningRecord::Attempt a;
    a.time = static_cast<int64_t>(m_services.clock->Now());
    a.textbook = m_lessons.bookPath();
    a.lesson = m_lessons.lessonIndex();
    a.hanzi = m_hanzi;
    a.mode = result.mode == Play::Mode::Writing ? LearningRecord::Mode::Write : LearningRecord::Mode::Assemble;
    a.ok = result.result == "ok";
    a.wrongPositions = result.wrongList;
    a.demonstrated = result.demonstrated;
    a.hints = result.hint;
    a.strokeByStroke = result.checkEachStroke;
    a.refusedPicks = result.mode == Play::Mode::Writing ? result.refusedStrokes : result.refusedPicks;
    a.seconds = static_cast<double>(result.seconds);
    m_settings.learningRecord().Add(a);
    ReportResult(result.result, result.wrongList);
}

void MainWindow::SetHintTimer(bool running)
{
    if (running) {
        startProgramTimer(kHintTimerId, kHintPeriodMs);
        return;
    }
    stopProgramTimer(kHintTimerId);
}

void MainWindow::SwitchChanged(Play::Switch which, bool on)
{
    int id = 0;
    switch (which) {
    case Play::Switch::CheckEachStroke:
        id = IDC_CHECK_EACH;
        break;
    case Play::Switch::Hint:
        id = IDC_HINT;
        break;
    case Play::Switch::DemoFirst:
        id = IDC_DEMO_FIRST;
        break;
    case Play::Switch::Music:
        id = IDC_MUSIC_ON;
        break;
    case Play::Switch::Writing:
        id = IDC_WRITING;
        EnableAssemblyBoxes(!on); // the board has followed the mode
        break;
    }
    if (QCheckBox* box = CheckBox(id))
        box->setChecked(on);
    if (which == Play::Switch::CheckEachStroke || which == Play::Switch::Writing)
        PrepareEffects();
}

void MainWindow::SetMusicPlaying(bool playing)
{
    if (playing) {
        if (!m_media.isMusicOpen())
            m_media.startMusic();
    } else if (m_media.isMusicOpen()) {
        m_media.stopMusic();
    }
}

void MainWindow::CharacterReady()
{
    const QByteArray hanzi = m_hanzi;
    m_media.speak(Gbk::FromUnicode(LessonReading::SpokenText(hanzi, m_lessons.reading(hanzi))));
}
