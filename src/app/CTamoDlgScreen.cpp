#include "CTamoDlg.h"

#include "BmpReader.h"
#include "ContourPainter.h"
#include "Gbk.h"
#include "Notices.h"
#include "ScreenLayout.h"

#include <QCheckBox>
#include <QFont>
#include <QPainter>
#include <QStyle>

#include <ctime>

namespace {

constexpr COLORREF kSampleOutline = RGB(255, 0, 255);
constexpr COLORREF kGridSquare = RGB(100, 100, 100);
constexpr COLORREF kGridLines = RGB(0, 0, 0);
constexpr COLORREF kUnderlayOutline = RGB(255, 0, 255);
constexpr COLORREF kFaintUnderlay = RGB(40, 40, 60);
constexpr double kFaintUnderlayOpacity = 0.16;
constexpr COLORREF kTitleColour = RGB(255, 200, 0);
// The theme bitmap is always copied as this block, whatever its size or the screen's.
constexpr int kThemeBlockWidth = 1024;
constexpr int kThemeBlockHeight = 768;

// Walks the contours of a list in order: fn(i, first segment of contour i).
template <typename Fn>
void ForEachContour(const ContourList& list, uint32_t count, Fn fn)
{
    GlyphContour* head = list.m_pHead;
    for (uint32_t i = 0; i < count && head; ++i, head = head->m_pNextContour)
        if (head->m_pNext)
            fn(i, head->m_pNext);
}

// Where contours whose points lie within `bounds` are drawn with the given offset, with
// room for the pen.
QRect DrawnBounds(const QRect& bounds, int dx, int dy)
{
    return bounds.translated(dx, dy).adjusted(-2, -2, 2, 2);
}

} // namespace

void CTamoDlg::LayoutControls(int32_t W, int32_t H)
{
    using namespace ScreenLayout;

    // The seven areas.
    const Areas areas = ComputeAreas(W, H);
    m_rcSample = areas.sample;
    m_rcTray = areas.tray;
    m_rcBoard = areas.board;
    m_rcLabel = areas.label;
    m_rcPinyin = areas.pinyin;
    m_rcPanel = areas.panel;
    m_rcWeb = areas.web;

    // The previous button's screen x as the template placed it, noted before it moves.
    const int x0 = geometry().x() + PrevTemplateLeft();

    // The controls, in the order of the moves.
    const auto sizeOf = [this](int id) {
        const QWidget* w = Control(id);
        return w ? w->size() : QSize();
    };
    for (const Placement& p : PlaceControls(areas, sizeOf)) {
        if (QWidget* w = Control(p.id)) {
            w->setGeometry(p.rect);
            w->update();
        }
    }

    // The character buttons. A second layout replaces the first set.
    delete[] m_pLessonButtons;
    m_pLessonButtons = new CMyButton[m_nLessonCount > 0 ? m_nLessonCount : 0];
    const std::time_t now = m_services.clock ? m_services.clock->Now() : std::time(nullptr);
    for (int i = 0; i < m_nLessonCount; ++i) {
        CMyButton& btn = m_pLessonButtons[i];
        btn.m_nIndex = i;
        btn.setParent(this);
        btn.setObjectName(QStringLiteral("control%1").arg(kLessonButtonIdBase + i));
        btn.setFocusPolicy(Qt::TabFocus);
        btn.setGeometry(LessonButtonRect(areas, x0 - geometry().x(), i));
        btn.SetCaptionHeight(60);
        btn.SetShowText(true);
        const ButtonColours colours = LessonButtonColours(now, i);
        btn.SetHighlightColor(colours.highlight);
        btn.SetNormalColor(colours.normal);
        connect(&btn, &CMyButton::CharacterChosen, this, [this](const char* text) { OnGoToCharacter(text); });
        btn.show();
        btn.update();
        btn.DropCapturedBackground(false);
    }

    // The current lesson onto the buttons. A textbook that gives none is said once, when
    // the window is up.
    if (LoadLessonLine() == -1) {
        QMetaObject::invokeMethod(this, [this] {
            if (!HasExited())
                m_services.messages->Show(this, Notices::TextbookUnusable(m_strBookPath), "Mirelo3.2");
        }, Qt::QueuedConnection);
    }

    // The looks of the ten owner-drawn buttons.
    for (CButtonST* b : {&m_btnExit, &m_btnDemo, &m_btnHelp, &m_btnChooseBook}) {
        b->SetCaptionHeight(20);
        b->SetNormalColor(RGB(0, 0, 250));
        b->SetHighlightColor(RGB(255, 0, 0));
    }
    for (CButtonST* b : {&m_btnTheme, &m_btnMusic}) {
        b->SetCaptionHeight(20);
        b->SetNormalColor(RGB(0, 255, 120));
        b->SetHighlightColor(RGB(255, 0, 100));
    }
    m_btnClose.SetShowText(false);
    m_btnClose.SetButtonIcon(QIcon(QStringLiteral(":/icons/157.png")));
    m_btnMinimize.SetShowText(false);
    m_btnMinimize.SetButtonIcon(QIcon(QStringLiteral(":/icons/156.png")));
    m_btnPrev.SetButtonIcon(QIcon(QStringLiteral(":/icons/145.png")));
    m_btnNext.SetButtonIcon(QIcon(QStringLiteral(":/icons/148.png")));
}

namespace {

// The automatic check box has toggled itself; a flag of 0 or 1 decides its state, any
// other value leaves it as the click left it.
void ApplyToggle(int32_t& flag, int32_t next, QCheckBox* box)
{
    flag = next;
    if (box && (flag == 0 || flag == 1))
        box->setChecked(flag == 1);
}

} // namespace

void CTamoDlg::OnToggleSample()
{
    ApplyToggle(m_bShowSample, ScreenLayout::ToggleDisplayFlag(m_bShowSample), CheckBox(IDC_SHOW_SAMPLE));
    update(ScreenLayout::ToQRect(m_rcSample));
}

void CTamoDlg::OnToggleGrid()
{
    ApplyToggle(m_bShowGrid, ScreenLayout::ToggleDisplayFlag(m_bShowGrid), CheckBox(IDC_SHOW_GRID));
    update(ScreenLayout::ToQRect(m_rcBoard));
}

void CTamoDlg::OnToggleUnderlay()
{
    ApplyToggle(m_bShowUnderlay, ScreenLayout::ToggleDisplayFlag(m_bShowUnderlay), CheckBox(IDC_SHOW_UNDERLAY));
    update(ScreenLayout::ToQRect(m_rcBoard));
}

void CTamoDlg::OnTogglePinyin()
{
    ApplyToggle(m_bShowPinyin, ScreenLayout::TogglePinyinFlag(m_bShowPinyin), CheckBox(IDC_SHOW_PINYIN));
    update(ScreenLayout::ToQRect(m_rcPinyin));
}

bool CTamoDlg::SwitchState(SwitchId id) const
{
    switch (id) {
    case SwitchId::None:
        return false;
    case SwitchId::ShowUnderlay:
        return m_bShowUnderlay == 1;
    case SwitchId::ShowSample:
        return m_bShowSample == 1;
    case SwitchId::ShowGrid:
        return m_bShowGrid == 1;
    case SwitchId::ShowPinyin:
        return m_bShowPinyin == 1;
    case SwitchId::Hint:
        return m_engine.IsOn(Play::Switch::Hint);
    case SwitchId::CheckEachStroke:
        return m_engine.IsOn(Play::Switch::CheckEachStroke);
    case SwitchId::DemoFirst:
        return m_engine.IsOn(Play::Switch::DemoFirst);
    case SwitchId::Music:
        return m_engine.IsOn(Play::Switch::Music);
    case SwitchId::Writing:
        return m_engine.IsOn(Play::Switch::Writing);
    }
    return false;
}

void CTamoDlg::SetSwitchState(SwitchId id, bool on)
{
    switch (id) {
    case SwitchId::None:
        return;
    case SwitchId::ShowUnderlay:
        m_bShowUnderlay = on ? 1 : 0;
        break;
    case SwitchId::ShowSample:
        m_bShowSample = on ? 1 : 0;
        break;
    case SwitchId::ShowGrid:
        m_bShowGrid = on ? 1 : 0;
        break;
    case SwitchId::ShowPinyin:
        m_bShowPinyin = on ? 1 : 0;
        break;
    case SwitchId::Hint:
        m_engine.Set(Play::Switch::Hint, on);
        break;
    case SwitchId::CheckEachStroke:
        m_engine.Set(Play::Switch::CheckEachStroke, on);
        break;
    case SwitchId::DemoFirst:
        m_engine.Set(Play::Switch::DemoFirst, on);
        break;
    case SwitchId::Music:
        m_engine.Set(Play::Switch::Music, on);
        break;
    case SwitchId::Writing:
        m_engine.Set(Play::Switch::Writing, on);
        break;
    }
    for (const ControlRow& row : ControlTable::All())
        if (row.switchId == id)
            if (QCheckBox* box = CheckBox(row.id))
                box->setChecked(on);
}

void CTamoDlg::RefreshButtonBackgrounds()
{
    for (CButtonST* b : {&m_btnMusic, &m_btnTheme, &m_btnPrev, &m_btnNext, &m_btnExit, &m_btnDemo,
                         &m_btnChooseBook, &m_btnHelp, &m_btnMinimize, &m_btnClose})
        b->DropCapturedBackground(false);
    if (m_pLessonButtons)
        for (int i = 0; i < m_nLessonCount; ++i)
            m_pLessonButtons[i].DropCapturedBackground(false);
}

bool CTamoDlg::OnEraseBkgnd(QPainter& dc)
{
    // The standard dialog background where the theme block does not reach (all of the
    // window without a bitmap); the block itself is one plain copy.
    const QRect block = m_bmpBackground.isNull()
        ? QRect()
        : QRect(0, 0, qMin(kThemeBlockWidth, m_bmpBackground.width()),
                qMin(kThemeBlockHeight, m_bmpBackground.height()));
    const QRegion standard = QRegion(rect()).subtracted(block);
    for (const QRect& r : standard)
        dc.fillRect(r, palette().window());
    if (m_bmpBackground.isNull())
        return false;
    dc.drawPixmap(block.topLeft(), m_bmpBackground, block);
    return true;
}

void CTamoDlg::OnPaint(QPainter& dc)
{
    OnPaint(dc, dc.hasClipping() ? dc.clipRegion() : QRegion(rect()));
}

void CTamoDlg::OnPaint(QPainter& dc, const QRegion& dirty)
{
    if (isMinimized()) {
        const int side = style()->pixelMetric(QStyle::PM_LargeIconSize);
        dc.fillRect(rect(), palette().window());
        m_hIcon.paint(&dc, (width() - side + 1) / 2, (height() - side + 1) / 2, side, side);
        return;
    }
    // A part that lies wholly outside what is being repainted is skipped: it would draw
    // nothing there. A piece's paint then costs the background and the piece alone.
    const QRect pinyinArea(QPoint(m_rcPinyin.left, m_rcPinyin.top), QPoint(m_rcPinyin.right, m_rcPinyin.bottom));
    if (m_bShowSample
        && dirty.intersects(DrawnBounds(m_smallBounds, m_rcSample.left + 30, m_rcSample.top + 10)))
        DrawSampleGlyph(dc);
    const int S = m_tmOutline[1].tmMaxCharWidth;
    if (m_bShowGrid
        && dirty.intersects(QRect(m_rcBoard.left + 8, m_rcBoard.top + 8, S + 16, S + 16)))
        DrawPracticeGrid(dc);
    if ((m_bShowUnderlay || m_engine.IsOn(Play::Switch::Writing))
        && dirty.intersects(DrawnBounds(m_largeBounds, m_rcBoard.left + 10, m_rcBoard.top + 10)))
        DrawUnderlayGlyph(dc);
    // The hint over the underlay glyph, where it shows.
    const QRect hint = HintBounds();
    if (!hint.isEmpty() && dirty.intersects(hint))
        DrawHint(dc);
    // The buttons are child widgets that draw themselves right after this painting; the
    // character buttons only while the window is ready (not once exit has begun).
    if (m_pLessonButtons)
        for (int i = 0; i < m_nLessonCount; ++i)
            m_pLessonButtons[i].SetPaintSuppressed(m_bReady != 1);
    if (m_bShowPinyin && dirty.intersects(pinyinArea))
        DrawPinyinBlock(dc);
    m_btnTheme.SetPaintSuppressed(false);
    if (dirty.intersects(pinyinArea))
        DrawBookTitle(dc);
}

void CTamoDlg::DrawSampleGlyph(QPainter& dc)
{
    ForEachContour(m_smallOutline, m_nStrokeCount, [&](uint32_t i, GlyphContour* contour) {
        SetContourOffset(contour, m_rcSample.left + 30, m_rcSample.top + 10);
        ContourPainter::PaintOutline(dc, contour, Qt::SolidLine, 1, kSampleOutline);
        if (m_pPieceColors)
            ContourPainter::PaintFill(dc, contour, m_pPieceColors[i]);
        ResetContourOffset(contour);
    });
}

void CTamoDlg::DrawPracticeGrid(QPainter& dc)
{
    const int S = m_tmOutline[1].tmMaxCharWidth;
    const int x0 = m_rcBoard.left + 10, y0 = m_rcBoard.top + 10;
    const int x1 = m_rcBoard.left + S + 20, y1 = m_rcBoard.top + S + 20;
    const int h = (S + 10) / 2;

    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, false);
    dc.setBrush(Qt::NoBrush);
    dc.setPen(ContourPainter::OutlinePen(Qt::SolidLine, 2, kGridSquare));
    const QPoint square[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    dc.drawPolyline(square, 5);
    dc.setPen(ContourPainter::OutlinePen(Qt::DotLine, 1, kGridLines));
    dc.drawLine(x0, y0, x1, y1);
    dc.drawLine(x1, y0, x0, y1);
    dc.drawLine(x0, y0 + h, x1, y0 + h);
    dc.drawLine(x0 + h, y0, x0 + h, y1);
    dc.restore();
}

void CTamoDlg::DrawUnderlayGlyph(QPainter& dc)
{
    // Writing mode shows the glyph as a faint shadow to write over, whatever its switch says.
    const bool faint = m_engine.IsOn(Play::Switch::Writing);
    dc.save();
    if (faint)
        dc.setOpacity(kFaintUnderlayOpacity);
    ForEachContour(m_largeOutline, m_nStrokeCount, [&](uint32_t, GlyphContour* contour) {
        SetContourOffset(contour, m_rcBoard.left + 10, m_rcBoard.top + 10);
        if (faint)
            ContourPainter::PaintFill(dc, contour, kFaintUnderlay);
        else
            m_outlines.Paint(dc, contour, Qt::DotLine, 1, kUnderlayOutline);
        ResetContourOffset(contour);
    });
    dc.restore();
}

int CTamoDlg::DrawBookTitle(QPainter& dc)
{
    QByteArray title;
    if (!ScreenLayout::BookTitle(m_strBookPath, title))
        return -1;
    QFont font(QStringLiteral("楷体_GB2312"));
    font.setPixelSize(20);
    dc.save();
    dc.setFont(font);
    dc.setPen(ContourPainter::ToQColor(kTitleColour));
    dc.setBackgroundMode(Qt::TransparentMode);
    const QRect area(m_rcPinyin.left + 10, m_rcPinyin.top + 10, qMax(0, m_rcPinyin.right - m_rcPinyin.left - 10),
                     qMax(0, m_rcPinyin.bottom - m_rcPinyin.top - 10));
    dc.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                Gbk::ToUnicode(title));
    dc.restore();
    return 0;
}

bool CTamoDlg::LoadThemeBitmap(const QByteArray& path)
{
    return SetThemeBitmap(ReadThemeBitmap(path));
}

QImage CTamoDlg::ReadThemeBitmap(const QByteArray& path)
{
    return BmpReader::Load(QString::fromUtf8(Gbk::ToLocalPath(path)));
}

bool CTamoDlg::SetThemeBitmap(const QImage& image)
{
    m_bmpBackground = QPixmap();
    if (image.isNull())
        return false;
    // Converted once, so that each erase is a single block copy.
    m_bmpBackground = QPixmap::fromImage(image);
    return !m_bmpBackground.isNull();
}
