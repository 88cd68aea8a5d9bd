#pragma once
// One stroke piece: a child window shaped like its contour. It never moves itself: it
// reports a click to its parent, which carries it, changes its contour and moves it.
#include "Contour.h"

#include <QColor>
#include <QImage>
#include <QPolygon>
#include <QRect>
#include <QWidget>

#include <cstdint>

class AnimatedCursor;

class StrokePiece : public QWidget {
    Q_OBJECT
    // Declared rather than dynamic: a dynamic property costs each new piece a map entry and
    // an event.
    Q_PROPERTY(int controlId READ ControlId CONSTANT)
public:
    StrokePiece();
    ~StrokePiece() override;

    // Makes the piece a visible child of parent at m_rcHome with the given control id
    // (property "controlId", object name "control<id>") and shapes it.
    bool Create(int controlId, QWidget* parent);
    // The window's shape: the polygon of all points of m_pContour, moved by minus the
    // bounds' top-left corner, under the even-odd rule. Painting and mouse input stay
    // inside it. Call after every change of m_pContour.
    void SetContourRegion();
    // Paints the piece in `colour` from now on (its own colour m_crColor ends a flash).
    void SetFill(const QColor& colour);
    QColor Fill() const { return m_crFill; }
    // Paints the region of the widget (and the children there) before returning, also
    // where the window system would rather wait for its next frame.
    static void RepaintNow(QWidget* widget, const QRegion& region);
    // What the piece shows now, as an image of the window's size (transparent outside its
    // shape).
    QImage ShownImage() const;
    // The piece's shape (the polygon of its mask) in its parent's client pixels.
    QPolygon ShapePolygon() const;
    // The piece's window rectangle in its parent's client pixels.
    QRect WindowRect() const { return geometry(); }
    int ControlId() const { return m_nControlId; }

    const Contour* m_pContour = nullptr;
    QColor m_crColor;
    QRect m_rcBounds; // the contour's bounds (Contour::bounds)
    int32_t m_nNumber = -1;
    QRect m_rcHome;
    AnimatedCursor* m_hCursor = nullptr;

signals:
    // The left button was released over the piece: its number and the point in the
    // parent's client pixels.
    void clicked(int number, const QPoint& point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PaintContent(QPainter& dc) const;
    // The screen under the piece has more pixels than the window's (a device pixel ratio
    // above 1).
    bool FinerThanItsPixels() const;

    int m_nControlId = 0;
    QPolygon m_shape; // the contour's polygon in the piece's own pixels
    QColor m_crFill;
    bool m_bFillSet = false; // false: the fill is m_crColor
};
