#include "MainWindow.h"
#include "TextFit.h"
#include "ProgramCaption.h"

#include "AnimatedCursor.h"
#include "BmpReader.h"
#include "ContourPainter.h"
#include "Gbk.h"
#include "Notices.h"
#include "ScreenLayout.h"

#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cstring>
#include <ctime>

namespace {

constexpr COLORREF kTitleColour = RGB(255, 200, 0);
// The theme bitmap is always copied as this block, whatever its size or the screen's.
constexpr int kThemeBlockWidth = 1024;
constexpr int kThemeBlockHeight = 768;

} // namespace

void MainWindow::LayoutControls(int32_t W, int32_t H)
{
    using namespace ScreenLayout;

    // The seven areas.
    const Areas areas = ComputeAreas(W, H);
    m_board.setAreas(areas.sample, areas.tray, areas.board, areas.web.left);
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
    const std::time_t now = m_services.clock ? m_services.clock->Now() : std::time(nullptr);
    m_lessons.layOut(areas, x0 - geometry().x(), now);

    // The current lesson onto the buttons. A textbook that gives none is said once, when
    // the window is up.
    if (m_lessons.loadLesson() == -1) {
        QMetaObject::invokeMethod(this, [this] {
            if (!HasExited())
                m_services.messages->Show(this, Notices::TextbookUnusable(m_lessons.bookPath()), MIRELO_CAPTION);
        }, Qt::QueuedConnection);
    }

    // The looks of the ten owner-drawn buttons.
    for (FlatButton* b : {&m_btnExit, &m_btnDemo, &m_btnHelp, &m_btnChooseBook}) {
        b->SetCaptionHeight(20);
        b->SetNormalColor(RGB(0, 0, 250));
        b->SetHighlightColor(RGB(255, 0, 0));
    }
    for (FlatButton* b : {&m_btnTheme, &m_btnMusic}) {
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

void MainWindow::OnToggleSample()
{
    ApplyToggle(m_bShowSample, ScreenLayout::ToggleDisplayFlag(m_bShowSample), CheckBox(IDC_SHOW_SAMPLE));
    update(ScreenLayout::ToQRect(m_board.sampleArea()));
}

void MainWindow::OnToggleGrid()
{
    ApplyToggle(m_bShowGrid, ScreenLayout::ToggleDisplayFlag(m_bShowGrid), CheckBox(IDC_SHOW_GRID));
    update(ScreenLayout::ToQRect(m_board.boardArea()));
}

void MainWindow::OnToggleUnderlay()
{
    ApplyToggle(m_bShowUnderlay, ScreenLayout::ToggleDisplayFlag(m_bShowUnderlay), CheckBox(IDC_SHOW_UNDERLAY));
    update(ScreenLayout::ToQRect(m_board.boardArea()));
}

void MainWindow::OnTogglePinyin()
{
    ApplyToggle(m_bShowPinyin, ScreenLayout::TogglePinyinFlag(m_bShowPinyin), CheckBox(IDC_SHOW_PINYIN));
    update(ScreenLayout::ToQRect(m_rcPinyin));
}

bool MainWindow::SwitchState(SwitchId id) const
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

void MainWindow::SetSwitchState(SwitchId id, bool on)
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

void MainWindow::RefreshButtonBackgrounds()
{
    for (FlatButton* b : {&m_btnMusic, &m_btnTheme, &m_btnPrev, &m_btnNext, &m_btnExit, &m_btnDemo,
                         &m_btnChooseBook, &m_btnHelp, &m_btnMinimize, &m_btnClose})
        b->DropCapturedBackground(false);
    m_lessons.dropCapturedBackgrounds();
}

bool MainWindow::paintBackground(QPainter& dc)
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

void MainWindow::paintScene(QPainter& dc)
{
    paintScene(dc, dc.hasClipping() ? dc.clipRegion() : QRegion(rect()));
}

void MainWindow::paintScene(QPainter& dc, const QRegion& dirty)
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
    BoardView::Looks looks;
    looks.sample = m_bShowSample != 0;
    looks.grid = m_bShowGrid != 0;
    looks.underlay = m_bShowUnderlay != 0;
    m_board.paint(dc, dirty, looks);
    // The buttons are child widgets that draw themselves right after this painting; the
    // character buttons only while the window is ready (not once exit has begun).
    m_lessons.setPaintSuppressed(m_bReady != 1);
    if (m_bShowPinyin && dirty.intersects(pinyinArea))
        DrawPinyinBlock(dc, m_board.strokeCount());
    m_btnTheme.SetPaintSuppressed(false);
    if (dirty.intersects(pinyinArea))
        DrawBookTitle(dc);
    if (dirty.intersects(ScreenLayout::ToQRect(m_rcLabel)))
        DrawLessonTitle(dc);
}

int MainWindow::DrawBookTitle(QPainter& dc)
{
    QByteArray title;
    if (!ScreenLayout::BookTitle(m_lessons.bookPath(), title))
        return -1;
    QFont font(QStringLiteral("楷体_GB2312"));
    font.setPixelSize(20);
    QRect area(m_rcPinyin.left + 10, m_rcPinyin.top + 10, qMax(0, m_rcPinyin.right - m_rcPinyin.left - 10),
               qMax(0, m_rcPinyin.bottom - m_rcPinyin.top - 10));
    // The title stops before the minimise and close buttons when they stand on its line.
    const QRect line(area.topLeft(), QSize(area.width(), QFontMetrics(font).height()));
    for (const QWidget* button : {static_cast<const QWidget*>(&m_btnMinimize), static_cast<const QWidget*>(&m_btnClose)})
        if (button->isVisible() && button->geometry().intersects(line) && button->x() > area.left())
            area.setRight(qMin(area.right(), button->x() - 5));
    const TextFit::Line fitted = TextFit::OneLine(font, Gbk::ToUnicode(title), area.width(), 14);
    dc.save();
    dc.setFont(fitted.font);
    dc.setPen(ContourPainter::ToQColor(kTitleColour));
    dc.setBackgroundMode(Qt::TransparentMode);
    dc.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, fitted.text);
    dc.restore();
    return 0;
}

void MainWindow::DrawLessonTitle(QPainter& dc)
{
    const QString title = m_lessons.lessonTitle();
    if (title.isEmpty())
        return;
    QFont font(QStringLiteral("楷体_GB2312"));
    font.setPixelSize(18);
    dc.save();
    dc.setFont(font);
    dc.setPen(ContourPainter::ToQColor(kTitleColour));
    // Over the character buttons, which stand 20 pixels below the strip's top.
    dc.drawText(QRect(m_rcLabel.left, m_rcLabel.top, qMax(0, m_rcLabel.right - m_rcLabel.left), 20),
                Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, title);
    dc.restore();
}

bool MainWindow::LoadThemeBitmap(const QByteArray& path)
{
    return SetThemeBitmap(ReadThemeBitmap(path));
}

QImage MainWindow::ReadThemeBitmap(const QByteArray& path)
{
    return BmpReader::Load(QString::fromUtf8(Gbk::ToLocalPath(path)));
}

bool MainWindow::SetThemeBitmap(const QImage& image)
{
    m_bmpBackground = QPixmap();
    if (image.isNull())
        return false;
    // Converted once, so that each erase is a single block copy.
    m_bmpBackground = QPixmap::fromImage(image);
    return !m_bmpBackground.isNull();
}

// ---- Queries -------------------------------------------------------------------------------

QByteArray MainWindow::Character() const
{
    return QByteArray(m_szHanzi, static_cast<int>(strnlen(m_szHanzi, sizeof m_szHanzi)));
}

void MainWindow::SetCharacter(const QByteArray& gbk)
{
    std::memset(m_szHanzi, 0, sizeof m_szHanzi);
    std::memcpy(m_szHanzi, gbk.constData(), static_cast<size_t>(std::min<qsizetype>(gbk.size(), 3)));
}

QByteArray MainWindow::Pinyin() const
{
    return QByteArray(m_szPinyin, static_cast<int>(strnlen(m_szPinyin, sizeof m_szPinyin)));
}

QByteArray MainWindow::Tone() const
{
    return QByteArray(m_szTone, static_cast<int>(strnlen(m_szTone, sizeof m_szTone)));
}

void MainWindow::SetPinyin(const QByteArray& pinyin, const QByteArray& tone)
{
    std::memset(m_szPinyin, 0, sizeof m_szPinyin);
    std::memset(m_szTone, 0, sizeof m_szTone);
    std::memcpy(m_szPinyin, pinyin.constData(),
                static_cast<size_t>(std::min<qsizetype>(pinyin.size(), sizeof m_szPinyin - 1)));
    std::memcpy(m_szTone, tone.constData(), static_cast<size_t>(std::min<qsizetype>(tone.size(), sizeof m_szTone - 1)));
}

int32_t MainWindow::DisplayFlag(SwitchId id) const
{
    switch (id) {
    case SwitchId::ShowSample:
        return m_bShowSample;
    case SwitchId::ShowGrid:
        return m_bShowGrid;
    case SwitchId::ShowUnderlay:
        return m_bShowUnderlay;
    case SwitchId::ShowPinyin:
        return m_bShowPinyin;
    default:
        return 0;
    }
}

void MainWindow::SetDisplayFlag(SwitchId id, int32_t flag)
{
    switch (id) {
    case SwitchId::ShowSample:
        m_bShowSample = flag;
        break;
    case SwitchId::ShowGrid:
        m_bShowGrid = flag;
        break;
    case SwitchId::ShowUnderlay:
        m_bShowUnderlay = flag;
        break;
    case SwitchId::ShowPinyin:
        m_bShowPinyin = flag;
        break;
    default:
        break;
    }
}

AnimatedCursor* MainWindow::Cursor(CursorKind kind) const
{
    switch (kind) {
    case CursorKind::Normal:
        return m_hCurNormal;
    case CursorKind::Move:
        return m_hCurMove;
    case CursorKind::OnPiece:
        return m_hCurOn;
    }
    return nullptr;
}

void MainWindow::ForgetCursor(CursorKind kind)
{
    AnimatedCursor** cursor = kind == CursorKind::Normal ? &m_hCurNormal
        : kind == CursorKind::Move                       ? &m_hCurMove
                                                         : &m_hCurOn;
    if (m_hCurCurrent == *cursor)
        m_hCurCurrent = nullptr;
    delete *cursor;
    *cursor = nullptr;
}
