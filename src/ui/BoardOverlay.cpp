#include "BoardOverlay.h"

#include <QPainter>
#include <QPainterPath>

BoardOverlay::BoardOverlay(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

QColor BoardOverlay::CuePlate()
{
    return QColor(20, 40, 110);
}

QColor BoardOverlay::CueText()
{
    return QColor(255, 255, 255);
}

void BoardOverlay::setStars(std::vector<Celebration::Star> stars)
{
    m_stars = std::move(stars);
    updateVisibility();
    update();
}

void BoardOverlay::setWatchCue(bool on)
{
    if (m_watchCue == on)
        return;
    m_watchCue = on;
    updateVisibility();
    update(cueRect());
}

void BoardOverlay::updateVisibility()
{
    const bool show = m_watchCue || !m_stars.empty();
    if (show && !isVisible()) {
        raise();
        QWidget::show();
    } else if (!show && isVisible()) {
        hide();
    }
}

QRect BoardOverlay::cueRect() const
{
    // At the foot of the board, below the glyph's middle, clear of the buttons beside it.
    const int w = 200, h = 56;
    return QRect((width() - w) / 2, height() - h - 4, w, h);
}

void BoardOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (m_watchCue) {
        const QRect r = cueRect();
        p.setPen(QPen(CueText(), 2));
        p.setBrush(CuePlate());
        p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 14, 14);
        // An eye: the picture says it to a child who cannot read the words yet.
        const QRectF eye(r.left() + 14, r.top() + 14, 46, 28);
        QPainterPath lid;
        lid.moveTo(eye.left(), eye.center().y());
        lid.quadTo(eye.center().x(), eye.top() - 10, eye.right(), eye.center().y());
        lid.quadTo(eye.center().x(), eye.bottom() + 10, eye.left(), eye.center().y());
        p.setPen(QPen(CueText(), 3));
        p.setBrush(Qt::NoBrush);
        p.drawPath(lid);
        p.setBrush(CueText());
        p.drawEllipse(eye.center(), 7, 7);
        QFont font(QStringLiteral("楷体_GB2312"));
        font.setPixelSize(34);
        p.setFont(font);
        p.setPen(CueText());
        p.drawText(r.adjusted(68, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   QStringLiteral("看一看"));
    }
    Celebration::Paint(p, m_stars);
}
