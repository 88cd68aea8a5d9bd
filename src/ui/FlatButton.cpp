#include "FlatButton.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPalette>

FlatButton::FlatButton(QWidget* parent) : QAbstractButton(parent)
{
    // The system's button text colours until the program sets its own.
    const QPalette pal = QApplication::palette();
    const QColor text = pal.color(QPalette::ButtonText);
    m_crNormal = QColor(text.red(), text.green(), text.blue());
    m_crHighlight = m_crNormal;
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

void FlatButton::SetCaptionHeight(int pixels)
{
    m_nCaptionHeight = pixels;
    update();
}

void FlatButton::SetShowText(bool show)
{
    m_bShowText = show;
    update();
}

void FlatButton::SetNormalColor(const QColor& color, bool repaint)
{
    m_crNormal = color;
    if (repaint)
        update();
}

void FlatButton::SetHighlightColor(const QColor& color, bool repaint)
{
    m_crHighlight = color;
    if (repaint)
        update();
}

void FlatButton::SetButtonIcon(const QIcon& icon)
{
    m_icon = icon;
    update();
}

void FlatButton::SetTooltipText(const QString& text)
{
    setToolTip(text);
}

void FlatButton::DropCapturedBackground(bool repaint)
{
    m_background = QPixmap();
    if (repaint)
        update();
}

bool FlatButton::IsHighlighted() const
{
    return m_bHover || isDown();
}

QSize FlatButton::sizeHint() const
{
    return QSize(75, 23);
}

void FlatButton::enterEvent(QEnterEvent* event)
{
    m_bHover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void FlatButton::leaveEvent(QEvent* event)
{
    m_bHover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void FlatButton::CaptureBackground()
{
    QWidget* parent = parentWidget();
    if (!parent || size().isEmpty())
        return;
    // The parent alone (no children) rendered into our own rectangle.
    QPixmap pix(size());
    pix.fill(parent->palette().color(QPalette::Window));
    parent->render(&pix, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
    m_background = pix;
}

void FlatButton::paintEvent(QPaintEvent*)
{
    if (m_bPaintSuppressed)
        return;
    ++m_nPaints;
    if (m_background.isNull() || m_background.size() != size())
        CaptureBackground();

    QPainter p(this);
    if (!m_background.isNull())
        p.drawPixmap(0, 0, m_background);

    const bool pressed = isDown();
    const QRect r = rect();
    const int shift = pressed ? 1 : 0; // the face sinks by a pixel while pressed

    if (m_icon.isNull() == false) {
        const QList<QSize> sizes = m_icon.availableSizes();
        QSize iconSize = m_nIconExtent > 0 ? QSize(m_nIconExtent, m_nIconExtent)
                                            : sizes.isEmpty() ? QSize(32, 32) : sizes.first();
        // A button smaller than its icon shows the whole icon, shrunk, rather than its middle.
        const QSize room = r.size() - QSize(2, 2);
        if (room.isValid() && (iconSize.width() > room.width() || iconSize.height() > room.height()))
            iconSize = iconSize.scaled(room, Qt::KeepAspectRatio);
        const QPixmap pm = m_icon.pixmap(iconSize, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        const QSize drawn = pm.deviceIndependentSize().toSize();
        int x = (r.width() - drawn.width()) / 2;
        if (m_bShowText && !text().isEmpty())
            x = 4; // beside the caption
        p.drawPixmap(x + shift, (r.height() - drawn.height()) / 2 + shift, pm);
    }

    if (m_bShowText && !text().isEmpty()) {
        QFont font(QStringLiteral("楷体_GB2312"));
        font.setPixelSize(qMax(1, m_nCaptionHeight));
        p.setFont(font);
        QColor colour = IsHighlighted() ? m_crHighlight : m_crNormal;
        if (!isEnabled())
            colour = palette().color(QPalette::Disabled, QPalette::ButtonText);
        p.setPen(colour);
        p.drawText(r.translated(shift, shift), Qt::AlignCenter | Qt::TextSingleLine, text());
    }

    // Flat: a frame only while the mouse is over the button or it is pressed.
    if (pressed || m_bHover) {
        const QColor light = palette().color(QPalette::Light);
        const QColor dark = palette().color(QPalette::Dark);
        const QColor topLeft = pressed ? dark : light;
        const QColor bottomRight = pressed ? light : dark;
        p.setPen(topLeft);
        p.drawLine(r.left(), r.top(), r.right(), r.top());
        p.drawLine(r.left(), r.top(), r.left(), r.bottom());
        p.setPen(bottomRight);
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    }
}
