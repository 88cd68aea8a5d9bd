#pragma once
// A coloured ring around a button of the strip: the frame of the character in play, or the
// pulse of the one to play next. Only the ring itself is the widget's: the button inside
// and every click go untouched.
#include <QColor>
#include <QWidget>

class ButtonRing : public QWidget {
    Q_OBJECT
public:
    explicit ButtonRing(QWidget* parent);

    // Around `button` (the parent's pixels), `gap` outside it, `thickness` wide.
    void surround(const QRect& button, int gap, int thickness);
    void setColour(const QColor& colour);
    QColor colour() const { return m_colour; }
    int thickness() const { return m_thickness; }
    // Where the button inside lies, in the parent's pixels.
    QRect button() const { return m_button; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour = Qt::black;
    QRect m_button;
    int m_thickness = 0;
};
