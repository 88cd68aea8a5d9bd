#pragma once
// The surface the child writes on: a see-through widget over the board that turns a mouse
// drag, a finger on a touch screen or a tablet pen into one ink stroke, painted as it is
// drawn (each sample repaints only the rectangle it changed), and hands the stroke's samples
// on when the pointer comes up. It also paints the demonstration's pen. What a stroke means
// is not its business.
#include "InkStroke.h"

#include <QPolygonF>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <functional>

class QPainter;

class InkBoard : public QWidget {
    Q_OBJECT
public:
    explicit InkBoard(QWidget* parent = nullptr);

    // Asked when a pointer goes down whether a stroke may begin; none set: always.
    std::function<bool()> canBegin;

    const InkStroke& Ink() const { return m_ink; }
    // Whether a pointer is drawing a stroke now.
    bool Drawing() const { return m_drawing; }
    // The ink goes at once; a stroke being drawn ends without being handed on.
    void Clear();
    // The ink shown elapsedMs into its fade.
    void Fade(int elapsedMs);
    // A small mark beside the ink's end that says why it fades: turned round (a curved
    // arrow), the wrong stroke (a cross), too short (dots on along its way). It fades with
    // the ink and goes with it.
    enum class Mark { None, WrongDirection, WrongStroke, TooShort };
    void SetMark(Mark mark);
    Mark CurrentMark() const { return m_mark; }
    QRect MarkBounds() const;
    // The demonstration's line in the board's pixels; empty: none.
    void ShowLine(const QPolygonF& line);
    const QPolygonF& Line() const { return m_line; }

signals:
    // The pointer came up: the samples of the stroke, in the board's pixels.
    void strokeDrawn(const QPolygonF& samples);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // A pointer went down, moved, came up.
    void Press(QPointF p);
    void Extend(QPointF p);
    void Release(QPointF p);
    QRect LineBounds() const;
    void PaintMark(QPainter& p) const;

    InkStroke m_ink;
    int64_t m_inkNowMs = 0;
    bool m_drawing = false;
    int m_touchId = -1; // the finger that draws; other fingers are not followed
    QPolygonF m_line;
    Mark m_mark = Mark::None;
};
