#pragma once
// A see-through layer over the board that draws what the play says to the child without
// words to read: the stars of a right character and the "看一看" cue while the program
// shows how the character is built. It takes no input: every click goes through it.
#include "Celebration.h"

#include <QWidget>

#include <vector>

class BoardOverlay : public QWidget {
    Q_OBJECT
public:
    explicit BoardOverlay(QWidget* parent);

    // The stars to draw now (none: no celebration).
    void setStars(std::vector<Celebration::Star> stars);
    const std::vector<Celebration::Star>& stars() const { return m_stars; }
    void setWatchCue(bool on);
    bool watchCue() const { return m_watchCue; }
    // Where the cue's plate lies, in the overlay's pixels.
    QRect cueRect() const;
    // The cue's colours: the plate and its text and eye.
    static QColor CuePlate();
    static QColor CueText();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Shown only while it has something to draw: an idle overlay costs no paint.
    void updateVisibility();

    std::vector<Celebration::Star> m_stars;
    bool m_watchCue = false;
};
