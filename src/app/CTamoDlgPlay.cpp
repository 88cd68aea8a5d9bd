// The main window as the front end of the play engine: input in, the engine's requests out.
#include "CTamoDlg.h"

#include "ContourPainter.h"
#include "PlayRules.h"

#include <QRegion>

#include <cstring>

namespace {

QRect ToQRect(const RECT& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

POINT Unpack(uint32_t lParam)
{
    return POINT{static_cast<int32_t>(lParam & 0xFFFFu), static_cast<int32_t>(lParam >> 16)};
}

} // namespace

CBHWnd* CTamoDlg::Piece(uint32_t number) const
{
    if (!m_pPieces || number == 0 || number > m_nStrokeCount)
        return nullptr;
    return &m_pPieces[number - 1];
}

Play::Areas CTamoDlg::PlayAreas() const
{
    Play::Areas a;
    a.board = m_rcBoard;
    a.tray = m_rcTray;
    a.sample = m_rcSample;
    a.webLeft = m_rcWeb.left;
    return a;
}

void CTamoDlg::RepaintMovedPiece(const RECT& before, const RECT& after)
{
    // One synchronous paint of what the move changed draws the window there and every
    // piece in it, lowest first, before the caller goes on.
    CBHWnd::RepaintNow(this, QRegion(ToQRect(before)) | QRegion(ToQRect(after)));
}

void CTamoDlg::FreeCharacter()
{
    delete[] m_pPieces;
    m_pPieces = nullptr;
    m_nStrokeCount = 0;
    delete[] m_pPieceColors;
    m_pPieceColors = nullptr;
    FreeContourList(m_smallOutline.m_pHead);
    FreeContourList(m_largeOutline.m_pHead);
    m_smallOutline = {};
    m_largeOutline = {};
    m_smallBounds = m_largeBounds = QRect();
    m_nHintContour = 0;
}

// ---- Input -------------------------------------------------------------------------------

int CTamoDlg::OnPieceClicked(uint32_t number, uint32_t lParam)
{
    return m_engine.Pick(number, Unpack(lParam));
}

void CTamoDlg::OnMouseMove(int x, int y)
{
    m_engine.Move(POINT{x, y});
}

void CTamoDlg::OnLButtonUp(int x, int y)
{
    m_engine.Drop(POINT{x, y});
}

void CTamoDlg::OnCheckEachStrokeToggle()
{
    m_engine.Toggle(Play::Switch::CheckEachStroke);
}

void CTamoDlg::OnHintToggle()
{
    m_engine.Toggle(Play::Switch::Hint);
}

void CTamoDlg::OnDemoFirstToggle()
{
    m_engine.Toggle(Play::Switch::DemoFirst);
}

void CTamoDlg::OnHintTimer()
{
    m_engine.HintTick();
}

void CTamoDlg::OnDemonstrate()
{
    m_engine.Demonstrate();
}

int CTamoDlg::OnGoToCharacter(const char* text)
{
    char buffer[4] = {0, 0, 0, 0};
    if (text)
        std::strncpy(buffer, text, 3);
    ChangeCharacter(buffer);
    return 1;
}

void CTamoDlg::ChangeCharacter(const char* text)
{
    // After the exit sequence nothing is loaded any more (nothing would free it).
    if (HasExited())
        return;
    // A carry or a sequence cannot survive its pieces.
    m_engine.Abort();
    FreeCharacter();
    // The web panel names the new character, so it is current from here on.
    std::memset(m_szHanzi, 0, sizeof m_szHanzi);
    if (text)
        std::strncpy(m_szHanzi, text, 3);
    NavigateCharacterPage();
    LoadCharacter(text);
    if (HasExited())
        return; // the stroke-order database could not be opened
    for (const RECT* area : {&m_rcSample, &m_rcBoard, &m_rcTray, &m_rcLabel, &m_rcPinyin})
        update(ToQRect(*area));
    // The demonstration first when it is on; the hints and the voice come after it.
    m_engine.Begin();
}

// ---- What the engine asks for ------------------------------------------------------------

void CTamoDlg::ShowPiece(uint32_t n, const RECT& window, bool boardShape)
{
    CBHWnd* piece = Piece(n);
    GlyphContour* contour = ContourAt(boardShape ? m_largeOutline : m_smallOutline, n);
    if (!piece || !contour)
        return;
    const RECT before = piece->WindowRect();
    piece->m_pContour = contour;
    piece->m_rcBounds = GetContourBounds(contour);
    piece->setGeometry(ToQRect(window));
    piece->SetContourRegion();
    piece->show(); // a stroke written in writing mode
    // A piece that changed its size came to the front; the child's ink stays above them all.
    if (m_engine.IsOn(Play::Switch::Writing))
        KeepInkOnTop();
    RepaintMovedPiece(before, piece->WindowRect());
}

void CTamoDlg::FillPiece(uint32_t n, COLORREF colour)
{
    if (CBHWnd* piece = Piece(n))
        piece->SetFill(colour);
}

void CTamoDlg::PlaySound(Play::Sound sound)
{
    PlayEffect(sound == Play::Sound::Right ? m_strRightSound : m_strErrorSound);
}

void CTamoDlg::SetCarrying(bool carrying)
{
    if (carrying) {
        m_hCurCurrent = m_hCurMove;
        OnSetCursor();
        if (isVisible())
            grabMouse();
    } else {
        releaseMouse();
        m_hCurCurrent = m_hCurNormal;
        OnSetCursor();
    }
}

void CTamoDlg::CheckDone(const Play::CheckResult& result)
{
    // Into the child's learning record first (it stays on this machine), then to the panel.
    LearningRecord::Attempt a;
    a.time = static_cast<int64_t>(m_services.clock->Now());
    a.textbook = m_strBookPath;
    a.lesson = m_nLessonIndex;
    a.hanzi = QByteArray(m_szHanzi, static_cast<int>(strnlen(m_szHanzi, sizeof m_szHanzi)));
    a.mode = result.mode == Play::Mode::Writing ? LearningRecord::Mode::Write : LearningRecord::Mode::Assemble;
    a.ok = result.result == "ok";
    a.wrongPositions = result.wrongList;
    a.demonstrated = result.demonstrated;
    a.hints = result.hint;
    a.strokeByStroke = result.checkEachStroke;
    a.refusedPicks = result.mode == Play::Mode::Writing ? result.refusedStrokes : result.refusedPicks;
    a.seconds = static_cast<double>(result.seconds);
    Record().Add(a);
    ReportResult(result.result, result.wrongList);
}

void CTamoDlg::SetHintTimer(bool running)
{
    if (running) {
        SetTimer(kHintTimerId, kHintPeriodMs);
        return;
    }
    KillTimer(kHintTimerId);
    // The last outline stays on the screen until that part is painted again.
    m_nHintContour = 0;
}

void CTamoDlg::ShowHint(uint32_t contour, COLORREF colour)
{
    // Only the hint's own place is painted again: a tick costs the same however long the
    // hints have been running.
    const QRect before = HintBounds();
    m_nHintContour = contour;
    m_crHint = colour;
    const QRect after = HintBounds();
    if (!before.isEmpty() || !after.isEmpty())
        update(QRegion(before) | QRegion(after));
}

void CTamoDlg::SwitchChanged(Play::Switch which, bool on)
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
        ShowWritingMode(on);
        break;
    }
    if (QCheckBox* box = CheckBox(id))
        box->setChecked(on);
    if (which == Play::Switch::CheckEachStroke || which == Play::Switch::Writing)
        PrepareEffects();
}

void CTamoDlg::SetMusicPlaying(bool playing)
{
    if (playing) {
        if (!m_musicPlayer.m_bOpen)
            StartBackgroundMusic();
    } else if (m_musicPlayer.m_bOpen) {
        StopBackgroundMusic();
    }
}

void CTamoDlg::StopFeedback()
{
    if (m_effectPlayer.m_bOpen) {
        m_effectPlayer.Stop();
        m_effectPlayer.Close();
        m_effectPlayer.m_bOpen = 0;
    }
}

void CTamoDlg::CharacterReady()
{
    Speak(m_szHanzi);
}

// ---- The hint ----------------------------------------------------------------------------

int CTamoDlg::HintPenWidth() const
{
    return m_engine.IsOn(Play::Switch::Writing) ? 3 : 1;
}

QRect CTamoDlg::HintBounds() const
{
    GlyphContour* contour = m_nHintContour ? ContourAt(m_largeOutline, m_nHintContour) : nullptr;
    if (!contour)
        return QRect();
    SetContourOffset(contour, m_rcBoard.left + Play::kUnderlayOffset, m_rcBoard.top + Play::kUnderlayOffset);
    const QRect bounds = ContourPainter::PaintBounds(contour, HintPenWidth());
    ResetContourOffset(contour);
    return bounds;
}

void CTamoDlg::DrawHint(QPainter& dc)
{
    GlyphContour* contour = m_nHintContour ? ContourAt(m_largeOutline, m_nHintContour) : nullptr;
    if (!contour)
        return;
    // On the underlay glyph's place, so it lies exactly on that stroke of it.
    SetContourOffset(contour, m_rcBoard.left + Play::kUnderlayOffset, m_rcBoard.top + Play::kUnderlayOffset);
    // Writing mode marks the stroke more strongly: the child has to find it on a faint glyph.
    const bool strong = m_engine.IsOn(Play::Switch::Writing);
    m_outlines.Paint(dc, contour, strong ? Qt::SolidLine : Qt::DashDotLine, HintPenWidth(), m_crHint);
    ResetContourOffset(contour);
}
