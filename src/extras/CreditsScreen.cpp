#include "CreditsScreen.h"
#include "ProgramCaption.h"

#include "Gbk.h"
#include "Scheduler.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

#include <cstring>

namespace {

// The window of 264 x 137 dialog units of the 8-point dialog font (6 x 13 base units).
constexpr int kWidth = (264 * 6 + 2) / 4;
constexpr int kHeight = (137 * 13 + 4) / 8;
constexpr int kMargin = 4;
const QColor kBlue(0, 0, 255);

// Each line's last character is its format code: '\n' title, '\r' credit, else plain.
constexpr const char* kCreditLines[CreditsScreen::kLineCount] = {
    MIRELO_CAPTION "\n",
    "",
    "Copyright (C) 2026 the Mirelo team\f",
    "",
    "All rights reserved.\f",
    "",
    "版权所有  保留一切权利\f",
    "",
    "Programming: the Mirelo team\r",
    "Web site: the Mirelo team\r",
    "Data: hanzi-writer-data (Arphic), Unihan\r",
    "",
    "欢迎访问 Mirelo 网站！\f",
    "",
    "请把你的意见告诉我们！\n",
    "",
};

struct Format {
    int height;
    int weight;
    bool underline;
    QColor color;
};

Format FormatOf(char code)
{
    if (code == '\n')
        return {22, 700, true, QColor(255, 0, 0)};
    if (code == '\r')
        return {20, 700, false, QColor(255, 255, 0)};
    return {18, 100, false, QColor(255, 255, 255)};
}

// "Arial" with a character-cell height (ascent plus descent) of the given pixels.
QFont CreditFont(const Format& f)
{
    QFont font(QStringLiteral("Arial"));
    font.setWeight(QFont::Weight(f.weight));
    font.setUnderline(f.underline);
    font.setItalic(false);
    font.setStrikeOut(false);
    font.setStyleStrategy(QFont::PreferQuality);
    int px = f.height;
    font.setPixelSize(px);
    while (px > 1 && QFontMetrics(font).height() > f.height)
        font.setPixelSize(--px);
    return font;
}

} // namespace

CreditsScreen::CreditsScreen(Scheduler* scheduler, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), m_scheduler(scheduler)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

CreditsScreen::~CreditsScreen()
{
    if (m_qtTimer)
        killTimer(m_qtTimer);
    if (m_bLastLook && m_scheduler)
        m_scheduler->Stop();
}

QList<QByteArray> CreditsScreen::Lines()
{
    QList<QByteArray> lines;
    for (const char* utf8 : kCreditLines)
        lines.append(Gbk::FromUtf8(utf8));
    return lines;
}

bool CreditsScreen::setUp(bool startTimer)
{
    m_nLine = 0;
    m_nTick = 1;
    m_nLineHeight = 18;
    m_nScroll = 0;
    m_strLine.clear();
    m_bFirstPaint = 1;
    // The template puts the window at (0, 0); the text area keeps a 4-pixel margin.
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    setGeometry(origin.x(), origin.y(), kWidth, kHeight);
    m_rcText = QRect(kMargin, kMargin, kWidth - 2 * kMargin, kHeight - 2 * kMargin);
    m_rcArea = QRect(0, 0, m_rcText.width(), m_rcText.height());
    m_area = QImage(m_rcArea.size(), QImage::Format_RGB32);
    PaintArea(); // the first paint fills the whole area
    if (startTimer && !m_qtTimer)
        m_qtTimer = QObject::startTimer(kTimerPeriodMs, Qt::PreciseTimer);
    return true;
}

void CreditsScreen::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_qtTimer)
        timerTick(kTimerId);
    else
        QDialog::timerEvent(event);
}

void CreditsScreen::timerTick(int id)
{
    if (id == kTimerId)
        Tick();
}

void CreditsScreen::Tick()
{
    const int32_t t = m_nTick;
    m_nTick = t + 1;
    if (m_nLineHeight > 0 && t % m_nLineHeight == 0) {
        m_nTick = 1;
        m_strLine = Lines().value(m_nLine);
        ++m_nLine;
        if (m_nLine > kLineCount - 1) {
            // The last entry is taken: a last look, then the show ends by itself. The look
            // waits on the event loop, so a signal can still end the program meanwhile.
            m_nLine = 0;
            if (m_scheduler) {
                if (m_qtTimer) {
                    killTimer(m_qtTimer);
                    m_qtTimer = 0;
                }
                m_bLastLook = true;
                m_scheduler->Start(kLastLookMs, [this] {
                    m_bLastLook = false;
                    Close();
                });
            } else {
                Close();
            }
        }
        m_nScroll = 0;
    }
    // Scroll the area up by one pixel; the bottom row is uncovered.
    if (m_area.height() > 1) {
        const qsizetype row = m_area.bytesPerLine();
        uchar* bits = m_area.bits();
        std::memmove(bits, bits + row, static_cast<size_t>(row * (m_area.height() - 1)));
    }
    ++m_nScroll;
    PaintArea();
    update(m_scale == 1.0 && m_origin.isNull() ? m_rcText : rect());
}

void CreditsScreen::PaintArea()
{
    if (m_area.isNull())
        return;
    QPainter p(&m_area);
    const int W = m_rcArea.width();
    const int H = m_rcArea.height();
    QFont font;
    QColor color;
    const bool hasLine = !m_strLine.isEmpty();
    if (hasLine) {
        const Format f = FormatOf(m_strLine.back());
        font = CreditFont(f);
        color = f.color;
        m_nLineHeight = f.height;
    }
    if (m_bFirstPaint) {
        p.fillRect(m_rcArea, kBlue);
        m_bFirstPaint = 0;
    } else {
        p.fillRect(QRect(0, H - 1, W, 1), kBlue);
    }
    if (hasLine) {
        // The line rises one pixel row per tick: only its newly uncovered row is drawn.
        p.setClipRect(QRect(0, H - 1, W, 1));
        p.setFont(font);
        p.setPen(color);
        p.setBackgroundMode(Qt::TransparentMode);
        const QString text = Gbk::ToUnicode(m_strLine.chopped(1));
        p.drawText(QRect(0, H - m_nScroll, W, H), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                   text);
    }
}

void CreditsScreen::showScaled(const QRect& window, const QPoint& origin, double scale)
{
    setGeometry(window);
    m_origin = origin;
    m_scale = scale;
}

void CreditsScreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kBlue);
    if (m_scale != 1.0 || !m_origin.isNull()) {
        p.translate(m_origin);
        p.scale(m_scale, m_scale);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    }
    p.drawImage(m_rcText.topLeft(), m_area);
}

void CreditsScreen::Close()
{
    if (m_qtTimer) {
        killTimer(m_qtTimer);
        m_qtTimer = 0;
    }
    done(QDialog::Accepted);
}

void CreditsScreen::pointerReleased()
{
    Close();
}

void CreditsScreen::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pointerReleased();
}

void CreditsScreen::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        Close();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
