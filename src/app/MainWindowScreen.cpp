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
#include <cstring>
#include <ctime>

namespace {

constexpr QColor kTitleColour(255, 200, 0);

} // namespace

void MainWindow::LayoutControls(int32_t W, int32_t H)
{
    using namespace ScreenLayout;

    // The design's seven areas, shown on this window through one scale.
    m_design = DesignSpace(QSize(W, H));
    const Areas design = ComputeAreas(DesignSpace::kWidth, DesignSpace::kHeight);
    const auto onWindow = [this](const QRect& r) { return m_design.toWindow(r); };
    m_board.setAreas(onWindow(design.sample), onWindow(design.tray), onWindow(design.board),
                     onWindow(design.web).left(), m_design);
    m_rcLabel = onWindow(design.label);
    m_rcPinyin = onWindow(design.pinyin);
    m_rcPanel = onWindow(design.panel);
    m_rcWeb = onWindow(design.web);

    // The controls, in the order of the moves, at their design sizes.
    const auto sizeOf = [this](int id) {
        const auto it = m_designSizes.find(id);
        return it == m_designSizes.end() ? QSize() : it->second;
    };
    for (const Placement& p : PlaceControls(design, sizeOf)) {
        if (QWidget* w = Control(p.id)) {
            w->setGeometry(m_design.toWindow(p.rect));
            w->update();
        }
    }
    ScaleCheckBoxes();

    // The character buttons, right of where the template put the previous button. A second
    // layout replaces the first set.
    const std::time_t now = m_services.clock ? m_services.clock->Now() : std::time(nullptr);
    m_lessons.layOut(design, PrevTemplateLeft(), now, m_design);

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
        b->SetCaptionHeight(m_design.length(20));
        b->SetNormalColor(QColor(0, 0, 250));
        b->SetHighlightColor(QColor(255, 0, 0));
    }
    for (FlatButton* b : {&m_btnTheme, &m_btnMusic}) {
        b->SetCaptionHeight(m_design.length(20));
        b->SetNormalColor(QColor(0, 255, 120));
        b->SetHighlightColor(QColor(255, 0, 100));
    }
    m_btnClose.SetShowText(false);
    m_btnClose.SetButtonIcon(QIcon(QStringLiteral(":/icons/157.png")));
    m_btnMinimize.SetShowText(false);
    m_btnMinimize.SetButtonIcon(QIcon(QStringLiteral(":/icons/156.png")));
    m_btnPrev.SetButtonIcon(QIcon(QStringLiteral(":/icons/145.png")));
    m_btnNext.SetButtonIcon(QIcon(QStringLiteral(":/icons/148.png")));
    // The icons are 32 pixels in the design.
    for (FlatButton* b : {&m_btnClose, &m_btnMinimize, &m_btnPrev, &m_btnNext})
        b->SetIconExtent(m_design.length(32));
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (m_bInitialised && !m_bStarting && !HasExited() && size() != m_design.window())
        FollowWindowSize();
}

void MainWindow::FollowWindowSize()
{
    // Carries and sequences end with the pieces they move.
    m_engine.Abort();
    LayoutControls(width(), height());
    ScaleWebPanel();
    RefreshButtonBackgrounds();
    const QByteArray hanzi = m_hanzi;
    FreeCharacter();
    LoadCharacter(hanzi.constData());
    m_btnNext.SetShowText(false);
    m_btnPrev.SetShowText(false);
    update();
}

void MainWindow::ScaleCheckBoxes()
{
    // The system's look at the design's size; at scale 1 the boxes stay exactly as the
    // system draws them.
    const bool scaled = m_design.scale() != 1.0;
    QFont font = m_checkBoxFont;
    const int side = m_design.length(13);
    if (scaled)
        font.setPixelSize(m_design.length(QFontInfo(m_checkBoxFont).pixelSize()));
    for (const ControlRow& row : ControlTable::All()) {
        QCheckBox* box = CheckBox(row.id);
        if (!box)
            continue;
        box->setFont(font);
        box->setStyleSheet(scaled ? QStringLiteral("QCheckBox::indicator { width: %1px; height: %1px; }").arg(side)
                                  : QString());
    }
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
    update(m_board.sampleArea());
}

void MainWindow::OnToggleGrid()
{
    ApplyToggle(m_bShowGrid, ScreenLayout::ToggleDisplayFlag(m_bShowGrid), CheckBox(IDC_SHOW_GRID));
    update(m_board.boardArea());
}

void MainWindow::OnToggleUnderlay()
{
    ApplyToggle(m_bShowUnderlay, ScreenLayout::ToggleDisplayFlag(m_bShowUnderlay), CheckBox(IDC_SHOW_UNDERLAY));
    update(m_board.boardArea());
}

void MainWindow::OnTogglePinyin()
{
    ApplyToggle(m_bShowPinyin, ScreenLayout::TogglePinyinFlag(m_bShowPinyin), CheckBox(IDC_SHOW_PINYIN));
    update(m_rcPinyin);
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
    // Without a bitmap the standard dialog background; with one, the theme scaled to
    // cover the whole window and cut to its middle, made once per window size.
    if (m_bmpBackground.isNull()) {
        dc.fillRect(rect(), palette().window());
        return false;
    }
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (m_themeCover.isNull() || m_themeCover.size() != pixels || m_themeCoverOf != m_bmpBackground.cacheKey()) {
        m_themeCoverOf = m_bmpBackground.cacheKey();
        const QRect source = DesignSpace::CoverSource(m_bmpBackground.size(), pixels);
        if (source.size() == pixels) {
            m_themeCover = m_bmpBackground.copy(source); // a plain copy where no scaling is needed
        } else {
            m_themeCover = m_bmpBackground.copy(source).scaled(pixels, Qt::IgnoreAspectRatio,
                                                               Qt::SmoothTransformation);
        }
        m_themeCover.setDevicePixelRatio(dpr);
    }
    dc.drawPixmap(0, 0, m_themeCover);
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
    // With its far edges: a repaint that touches them paints the pinyin block and the title.
    const QRect pinyinArea = m_rcPinyin.adjusted(0, 0, 1, 1);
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
    if (dirty.intersects(m_rcLabel))
        DrawLessonTitle(dc);
}

int MainWindow::DrawBookTitle(QPainter& dc)
{
    QByteArray title;
    if (!ScreenLayout::BookTitle(m_lessons.bookPath(), title))
        return -1;
    QFont font(QStringLiteral("楷体_GB2312"));
    font.setPixelSize(m_design.length(20));
    const int inset = m_design.length(10);
    QRect area(m_rcPinyin.left() + inset, m_rcPinyin.top() + inset, qMax(0, m_rcPinyin.width() - inset),
               qMax(0, m_rcPinyin.height() - inset));
    // The title stops before the minimise and close buttons when they stand on its line.
    const QRect line(area.topLeft(), QSize(area.width(), QFontMetrics(font).height()));
    for (const QWidget* button : {static_cast<const QWidget*>(&m_btnMinimize), static_cast<const QWidget*>(&m_btnClose)})
        if (button->isVisible() && button->geometry().intersects(line) && button->x() > area.left())
            area.setRight(qMin(area.right(), button->x() - m_design.length(5)));
    const TextFit::Line fitted = TextFit::OneLine(font, Gbk::ToUnicode(title), area.width(), m_design.length(14));
    dc.save();
    dc.setFont(fitted.font);
    dc.setPen(kTitleColour);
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
    font.setPixelSize(m_design.length(18));
    dc.save();
    dc.setFont(font);
    dc.setPen(kTitleColour);
    // Over the character buttons, which stand 20 design pixels below the strip's top.
    dc.drawText(QRect(m_rcLabel.left(), m_rcLabel.top(), qMax(0, m_rcLabel.width()), m_design.length(20)),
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
    m_themeCover = QPixmap();
    if (image.isNull())
        return false;
    // Converted once, so that each erase is a single block copy.
    m_bmpBackground = QPixmap::fromImage(image);
    return !m_bmpBackground.isNull();
}

// ---- Queries -------------------------------------------------------------------------------

QByteArray MainWindow::Character() const
{
    return m_hanzi;
}

void MainWindow::SetCharacter(const QByteArray& gbk)
{
    m_hanzi = gbk.left(3);
}

QByteArray MainWindow::Pinyin() const
{
    return m_pinyin;
}

QByteArray MainWindow::Tone() const
{
    return m_tone;
}

void MainWindow::SetPinyin(const QByteArray& pinyin, const QByteArray& tone)
{
    m_pinyin = pinyin.left(kPinyinBytes - 1);
    m_tone = tone.left(kToneBytes - 1);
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
