#include "StrokePiece.h"

#include "ContourPainter.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace {

// The contour's polygon in the piece's own pixels.
QPolygon OwnPolygon(const Contour* contour, const QRect& bounds)
{
    return contour ? ContourPainter::FillPolygon(*contour, -bounds.topLeft()) : QPolygon();
}

} // namespace

StrokePiece::StrokePiece()
{
    // The piece paints only its polygon; what lies around it is its parent's.
    setAttribute(Qt::WA_NoSystemBackground, true);
    setAutoFillBackground(false);
}

StrokePiece::~StrokePiece() = default;

bool StrokePiece::Create(int controlId, QWidget* parent)
{
    if (!parent)
        return false;
    setParent(parent);
    setWindowTitle(QStringLiteral("bh"));
    setObjectName(QStringLiteral("control%1").arg(controlId));
    m_nControlId = controlId;
    setGeometry(m_rcHome);
    SetContourRegion();
    show();
    return true;
}

bool StrokePiece::FinerThanItsPixels() const
{
    const QWidget* w = parentWidget() ? parentWidget() : this;
    return w->devicePixelRatioF() > 1.0;
}

void StrokePiece::SetContourRegion()
{
    const QPolygon poly = OwnPolygon(m_pContour, m_rcBounds);
    m_shape = poly;
    QRegion region(poly, Qt::OddEvenFill);
    // On a screen with more pixels than the window has, the region (whole window pixels)
    // only takes the input, a pixel wider all round; the paint draws the polygon itself at
    // the screen's own pixels, so its edges stay sharp there.
    if (FinerThanItsPixels() && !region.isEmpty())
        region = region.united(region.translated(1, 0)).united(region.translated(-1, 0))
                     .united(region.translated(0, 1)).united(region.translated(0, -1));
    if (region.isEmpty())
        clearMask(); // no polygon: the piece shows as its whole rectangle
    else
        setMask(region);
}

void StrokePiece::RepaintNow(QWidget* widget, const QRegion& region)
{
    if (!widget)
        return;
    widget->repaint(region);
    // A composited window turns a repaint soon after its last frame into a later update;
    // the blocking waits of the play must not swallow it, so it is delivered now.
    QCoreApplication::sendPostedEvents(widget->window(), QEvent::UpdateRequest);
}

QPolygon StrokePiece::ShapePolygon() const
{
    return OwnPolygon(m_pContour, m_rcBounds).translated(pos());
}

void StrokePiece::SetFill(const QColor& colour)
{
    m_crFill = colour;
    m_bFillSet = true;
    RepaintNow(this, rect());
}

void StrokePiece::PaintContent(QPainter& dc) const
{
    // The whole shape (painting is clipped to it) in the fill colour: the window's shape
    // and a filled polygon round their edges differently, and no pixel of the shape may
    // show another colour.
    if (!m_pContour)
        return;
    const QColor colour = m_bFillSet ? m_crFill : m_crColor;
    if (FinerThanItsPixels() && !m_shape.isEmpty()) {
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        path.addPolygon(QPolygonF(m_shape));
        path.closeSubpath();
        dc.setRenderHint(QPainter::Antialiasing, true);
        dc.fillPath(path, colour);
        return;
    }
    dc.fillRect(rect(), colour);
}

void StrokePiece::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    PaintContent(dc);
}

QImage StrokePiece::ShownImage() const
{
    QImage image(size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter dc(&image);
    dc.setClipRegion(mask().isEmpty() ? QRegion(rect()) : mask());
    PaintContent(dc);
    return image;
}

void StrokePiece::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // The press grabs the pointer for the piece; a release away from its shape is no click.
    const bool over = rect().contains(p) && (mask().isEmpty() || mask().contains(p));
    if (event->button() == Qt::LeftButton && over) {
        emit clicked(m_nNumber, p + pos());
    }
    // Taken here: the release must not also reach the parent as a drop.
    event->accept();
}

void StrokePiece::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void StrokePiece::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A piece that changes size keeps its top-left corner and comes to the front.
    raise();
}
