#pragma once
// The closing credits: a small borderless blue window in which the credit lines scroll
// upwards, one pixel per tick of timer 100 (40 ms), each line in the font and colour its
// last character (the format code) chooses. It closes itself 2 s after the last line, or at
// once on a click, Enter or Escape.
#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QList>
#include <QRect>

class Scheduler;

class CreditsScreen : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTimerId = 100;
    static constexpr int kTimerPeriodMs = 40;
    static constexpr int kLastLookMs = 2000; // after the last line, before the window closes
    static constexpr int kLineCount = 16;

    // scheduler: times the last look before the window closes itself (tests pass one in
    // virtual time); without one the window closes at once.
    explicit CreditsScreen(Scheduler* scheduler, QWidget* parent = nullptr);
    ~CreditsScreen() override;

    // Initial values, the text area, and timer 100 (not started when startTimer is false,
    // so tests drive the ticks themselves).
    bool setUp(bool startTimer = true);
    // Shown on a window of another size than the design's 1024 x 768: over `window` (screen
    // pixels), the design's corner at `origin` in it and scaled by `scale`. Call after setUp.
    void showScaled(const QRect& window, const QPoint& origin, double scale);
    void timerTick(int id);
    // One tick of timer 100: takes the next line when due, scrolls by one pixel and draws
    // the uncovered row.
    void Tick();
    void pointerReleased();

    // The credit lines, GBK, each ending with its format code.
    static QList<QByteArray> Lines();
    // The text area's picture as shown.
    const QImage& Area() const { return m_area; }
    // The text area in window coordinates.
    QRect TextAreaRect() const { return m_rcText; }

    int32_t m_nLine = 0;
    int32_t m_nTick = 1;
    int32_t m_nLineHeight = 18;
    int32_t m_nScroll = 0;
    QByteArray m_strLine;
    int32_t m_bFirstPaint = 1;
    QRect m_rcArea;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void PaintArea();
    void Close();

    Scheduler* m_scheduler;
    bool m_bLastLook = false; // the close after the last look is pending
    QImage m_area;
    QRect m_rcText;
    QPoint m_origin;
    double m_scale = 1.0;
    int m_qtTimer = 0;
};
