#include "CTamoDlg.h"

#include "PlayRules.h"

#include <QRegion>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

QRect ToQRect(const RECT& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Gives the piece contour `number` of the list as its current contour.
bool TakeContour(CBHWnd* piece, const ContourList& list, uint32_t number)
{
    GlyphContour* contour = ContourAt(list, number);
    if (!contour)
        return false;
    piece->m_pContour = contour;
    piece->m_rcBounds = GetContourBounds(contour);
    return true;
}

// The window rectangle grown or shrunk from its top-left corner to the piece's bounds.
void FitToBounds(RECT& r, const RECT& b)
{
    r.right = r.left + (b.right - b.left) + Play::kPieceMargin;
    r.bottom = r.top + (b.bottom - b.top) + Play::kPieceMargin;
}

void SetPieceGeometry(CBHWnd* piece, int32_t x, int32_t y, int32_t w, int32_t h)
{
    piece->setGeometry(x, y, w, h);
}

} // namespace

CBHWnd* CTamoDlg::Piece(uint32_t number) const
{
    if (!m_pPieces || number == 0 || number > m_nStrokeCount)
        return nullptr;
    return &m_pPieces[number - 1];
}

void CTamoDlg::RepaintMovedPiece(const RECT& before, const RECT& after)
{
    // One synchronous paint of what the move changed draws the window there and every
    // piece in it, lowest first, before the caller goes on (also during the blocking
    // waits of a demonstration).
    CBHWnd::RepaintNow(this, QRegion(ToQRect(before)) | QRegion(ToQRect(after)));
}

void CTamoDlg::PlayFeedback(const QByteArray& path)
{
    m_strLastFeedback = path;
    PlayEffect(path);
}

// ---- Carrying ------------------------------------------------------------------------------

int CTamoDlg::OnPieceClicked(uint32_t number, uint32_t lParam)
{
    // 1: a piece reporting a click during a drag (the capture was lost): drag abandoned.
    if (m_bDragging == 1) {
        m_bDragging = 0;
        releaseMouse();
        m_hCurCurrent = m_hCurNormal; // nothing is carried any more
        OnSetCursor();
        return 1;
    }
    // 2-3
    if (number < 1 || number > m_nStrokeCount)
        return -1;
    m_nDragPiece = number;
    // 4
    m_hCurCurrent = m_hCurMove;
    OnSetCursor();
    // 5-6
    const POINT pt{static_cast<int32_t>(lParam & 0xFFFFu), static_cast<int32_t>(lParam >> 16)};
    m_bAssembling = PtInRect(m_rcBoard, pt) ? 1 : 0;
    m_ptLastMouse = pt;
    // 7: stroke by stroke, for pieces taken out of the tray only.
    if (m_bCheckEachStroke == 1 && PtInRect(m_rcTray, pt) && !m_strStrokeOrder.isEmpty()) {
        const int expected = StrokeAt(m_strStrokeOrder, m_nPlacedCount + 1);
        if (expected != static_cast<int>(number)) {
            PlayFeedback(m_strErrorSound);
            // No drag: the pointer shows the normal cursor again.
            m_hCurCurrent = m_hCurNormal;
            OnSetCursor();
            return 0;
        }
        PlayFeedback(m_strRightSound);
    }
    // 8
    m_bDragging = 1;
    if (isVisible())
        grabMouse();
    return 1;
}

void CTamoDlg::OnMouseMove(int x, int y)
{
    if (m_bDragging != 1)
        return;
    // 1-2
    CBHWnd* piece = Piece(m_nDragPiece);
    if (!piece)
        return;
    const RECT before = piece->WindowRect();
    RECT r = before;
    const POINT pt{x, y};
    // 3: the shape follows the area under the pointer.
    bool reshaped = false;
    if (PtInRect(m_rcBoard, pt) && m_bAssembling == 0 && TakeContour(piece, m_largeOutline, m_nDragPiece)) {
        FitToBounds(r, piece->m_rcBounds);
        m_bAssembling = 1;
        reshaped = true;
    }
    if (PtInRect(m_rcTray, pt) && m_bAssembling == 1 && TakeContour(piece, m_smallOutline, m_nDragPiece)) {
        m_bAssembling = 0;
        FitToBounds(r, piece->m_rcBounds);
        reshaped = true;
    }
    if (PtInRect(m_rcSample, pt) && m_bAssembling == 1 && TakeContour(piece, m_smallOutline, m_nDragPiece)) {
        m_bAssembling = 0;
        FitToBounds(r, piece->m_rcBounds);
        reshaped = true;
    }
    // 4-5: the right edge never passes the web panel's left edge.
    const int32_t dx = pt.x - m_ptLastMouse.x;
    const int32_t dy = pt.y - m_ptLastMouse.y;
    if (r.right + dx > m_rcWeb.left) {
        if (reshaped) {
            // The new shape shows where the piece is, so window and contour agree.
            SetPieceGeometry(piece, r.left, r.top, r.right - r.left, r.bottom - r.top);
            piece->SetContourRegion();
            RepaintMovedPiece(before, piece->WindowRect());
        }
        return;
    }
    // 6-9
    SetPieceGeometry(piece, r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top);
    m_ptLastMouse = pt;
    piece->SetContourRegion();
    RepaintMovedPiece(before, piece->WindowRect());
}

void CTamoDlg::OnLButtonUp(int x, int y)
{
    if (m_bDragging != 1)
        return;
    // 1
    m_bDragging = 0;
    releaseMouse();
    m_hCurCurrent = m_hCurNormal;
    OnSetCursor();
    // 2: the user order follows the drop point.
    const POINT pt{x, y};
    if (m_nPlacedCount < m_nStrokeCount)
        Play::ApplyDrop(m_strUserOrder, m_nPlacedCount, m_nDragPiece, PtInRect(m_rcBoard, pt));
    // 3: every piece on the board.
    if (m_nPlacedCount >= m_nStrokeCount) {
        KillTimer(1);
        CheckStrokeOrder();
    }
}

int CTamoDlg::OnPieceMoving(uint32_t wParam, RECT* proposed)
{
    if (m_bSystemMoveHandled == 1 || !proposed)
        return 1;
    const ContourList* list = &m_smallOutline;
    if (wParam == 1) {
        if (proposed->left < m_rcBoard.left)
            return 1;
        list = &m_largeOutline;
    } else if (wParam == 0) {
        if (proposed->right > m_rcBoard.left)
            return 1;
    }
    CBHWnd* piece = Piece(m_nDragPiece);
    if (!piece || !TakeContour(piece, *list, m_nDragPiece))
        return 1;
    const RECT& b = piece->m_rcBounds;
    // A size change brings the piece to the front as the resize handling does.
    SetPieceGeometry(piece, proposed->left, proposed->top, b.right - b.left + Play::kPieceMargin,
                     b.bottom - b.top + Play::kPieceMargin);
    piece->SetContourRegion();
    m_bSystemMoveHandled = 1;
    return 1;
}

void CTamoDlg::MovePiece(int32_t number, int32_t toBoard)
{
    CBHWnd* piece = Piece(static_cast<uint32_t>(number));
    const bool board = toBoard == 1;
    if (!piece || !TakeContour(piece, board ? m_largeOutline : m_smallOutline, static_cast<uint32_t>(number)))
        return;
    const RECT t = board ? Play::BoardPlace(m_rcBoard, piece->m_rcBounds) : piece->m_rcHome;
    const RECT before = piece->WindowRect();
    SetPieceGeometry(piece, t.left, t.top, t.right - t.left + Play::kPieceMargin,
                     t.bottom - t.top + Play::kPieceMargin);
    piece->SetContourRegion();
    RepaintMovedPiece(before, piece->WindowRect());
}

int CTamoDlg::StrokeAt(QByteArray list, uint32_t n) const
{
    return Play::StrokeAt(list, n, m_nStrokeCount);
}

// ---- The stroke-order check ----------------------------------------------------------------

void CTamoDlg::FlashPiece(CBHWnd* piece)
{
    if (!piece || !piece->m_pContour)
        return;
    const COLORREF color = piece->m_crColor;
    const COLORREF inverted = Play::InvertColor(color);
    for (const Play::FlashStep& step : Play::FlashSequence()) {
        GlyphContour* contour = piece->m_pContour;
        SetContourOffset(contour, -piece->m_rcBounds.left, -piece->m_rcBounds.top);
        FillContour(piece, contour, step.inverted ? inverted : color);
        ResetContourOffset(contour);
        if (step.waitMs > 0 && m_services.wait)
            m_services.wait->Sleep(step.waitMs);
    }
}

void CTamoDlg::CheckStrokeOrder()
{
    const std::vector<Play::WrongPosition> wrong = Play::FindWrongPositions(m_strStrokeOrder, m_strUserOrder);
    QByteArray list;
    for (const Play::WrongPosition& w : wrong) {
        // A user entry that names no piece is wrong without a flash.
        if (w.piece >= 1)
            FlashPiece(Piece(static_cast<uint32_t>(w.piece)));
        list += QByteArray::number(w.position);
        list += ',';
    }
    m_nPlacedCount = 0;
    m_strUserOrder.clear();
    ReportResult(list.isEmpty() ? QByteArray("ok") : QByteArray("no"), list);
}

void CTamoDlg::OnCheckEachStrokeToggle()
{
    QCheckBox* box = CheckBox(IDC_CHECK_EACH);
    QCheckBox* music = CheckBox(IDC_MUSIC_ON);
    if (m_bCheckEachStroke == 0) {
        if (box)
            box->setChecked(true);
        m_bCheckEachStroke = 1;
        // The feedback sounds and the background music never play together.
        StopBackgroundMusic();
        m_bMusicOn = 0;
        if (music)
            music->setChecked(false);
    } else if (m_bCheckEachStroke == 1) {
        if (box)
            box->setChecked(false);
        m_bCheckEachStroke = 0;
        // The music comes back as the music check box turns it on.
        m_bMusicOn = 1;
        if (music)
            music->setChecked(true);
        if (!m_musicPlayer.m_bOpen)
            StartBackgroundMusic();
        if (m_effectPlayer.m_bOpen) {
            m_effectPlayer.Stop();
            m_effectPlayer.Close();
            m_effectPlayer.m_bOpen = 0;
        }
    }
}

// ---- Hints ---------------------------------------------------------------------------------

void CTamoDlg::OnHintToggle()
{
    QCheckBox* box = CheckBox(IDC_HINT);
    if (m_bHint == 0) {
        if (box)
            box->setChecked(true);
        m_bHint = 1;
        std::srand(static_cast<unsigned>(m_services.clock ? m_services.clock->Now() : std::time(nullptr)));
        SetTimer(1, 100);
    } else if (m_bHint == 1) {
        if (box)
            box->setChecked(false);
        m_bHint = 0;
        KillTimer(1);
    }
}

void CTamoDlg::OnHintTimer()
{
    const uint32_t n = Play::HintContour(m_strStrokeOrder, m_nPlacedCount, m_nStrokeCount);
    const unsigned r = static_cast<unsigned>(std::rand() % 256);
    const unsigned g = static_cast<unsigned>(std::rand() % 256);
    const unsigned b = static_cast<unsigned>(std::rand() % 256);
    GlyphContour* contour = n ? ContourAt(m_largeOutline, n) : nullptr;
    m_nHintStroke = contour ? n : 0;
    if (!contour)
        return;
    SetContourOffset(contour, m_rcBoard.left + Play::kUnderlayOffset, m_rcBoard.top + Play::kUnderlayOffset);
    DrawContourOutline(this, contour, Qt::DashDotLine, 1, RGB(r, g, b));
    ResetContourOffset(contour);
}

// ---- Demonstration -------------------------------------------------------------------------

namespace {

void RunDemonstration(CTamoDlg& dlg, const std::vector<Play::DemoStep>& steps)
{
    for (const Play::DemoStep& step : steps) {
        switch (step.kind) {
        case Play::DemoStep::Wait:
            if (dlg.m_services.wait)
                dlg.m_services.wait->Sleep(step.value);
            break;
        case Play::DemoStep::ToBoard:
            dlg.MovePiece(step.value, 1);
            break;
        case Play::DemoStep::Home:
            dlg.MovePiece(step.value, 0);
            break;
        }
    }
}

} // namespace

void CTamoDlg::OnDemonstrate()
{
    RunDemonstration(*this, Play::PlanDemonstration(Play::DemoKind::Button, m_strStrokeOrder, m_nStrokeCount));
}

void CTamoDlg::DemonstrateFirst()
{
    RunDemonstration(*this, Play::PlanDemonstration(Play::DemoKind::BeforeCharacter, m_strStrokeOrder, m_nStrokeCount));
}

void CTamoDlg::OnDemoFirstToggle()
{
    QCheckBox* box = CheckBox(IDC_DEMO_FIRST);
    if (m_bDemoFirst == 0) {
        m_bDemoFirst = 1;
        if (box)
            box->setChecked(true);
    } else if (m_bDemoFirst == 1) {
        m_bDemoFirst = 0;
        if (box)
            box->setChecked(false);
    }
}

// ---- Character change ----------------------------------------------------------------------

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
    // A drag cannot survive its piece.
    if (m_bDragging) {
        m_bDragging = 0;
        releaseMouse();
        m_hCurCurrent = m_hCurNormal;
        OnSetCursor();
    }
    // 1
    FreeContourList(m_smallOutline.m_pHead);
    FreeContourList(m_largeOutline.m_pHead);
    m_smallOutline = {};
    m_largeOutline = {};
    // 2-3
    delete[] m_pPieces;
    m_pPieces = nullptr;
    m_nStrokeCount = 0;
    delete[] m_pPieceColors;
    m_pPieceColors = nullptr;
    // 4-5: the web panel names the new character, so it is current from here on.
    std::memset(m_szHanzi, 0, sizeof m_szHanzi);
    if (text)
        std::strncpy(m_szHanzi, text, 3);
    NavigateCharacterPage();
    LoadCharacter(text);
    // 6
    for (const RECT* area : {&m_rcSample, &m_rcBoard, &m_rcTray, &m_rcLabel, &m_rcPinyin})
        update(ToQRect(*area));
    // 7: the load has painted the new pieces, so they show during the blocking show.
    if (m_bDemoFirst == 1)
        DemonstrateFirst();
    // 8
    if (m_bHint == 1)
        SetTimer(1, 100);
    // 9
    QCheckBox* each = CheckBox(IDC_CHECK_EACH);
    QCheckBox* hint = CheckBox(IDC_HINT);
    m_bCheckEachStroke = each && each->isChecked() ? 1 : 0;
    m_bHint = hint && hint->isChecked() ? 1 : 0;
    // 10
    Speak(m_szHanzi);
}
