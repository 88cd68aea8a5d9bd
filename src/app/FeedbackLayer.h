#pragma once
// What the window shows a child who cannot read yet, over the play: the frame around the
// character in play in the strip, stars on the board and a pulse on the button that leads
// on after a right character, a large "再试一次" button after a wrong one, a flash of a
// piece that stroke-by-stroke mode refused, the "看一看" cue while the program shows how
// the character is built, and a speaker button that says the character again. None of it
// takes input from the play: the effects run on a scheduler of their own.
#include "FeedbackEffects.h"
#include "Frontend.h"

#include <QByteArray>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>

#include <cstdint>
#include <functional>

class BoardOverlay;
class BoardView;
class ButtonRing;
class LessonStrip;
class RetryButton;
class Scheduler;
class SpeakerButton;
class QWidget;

class FeedbackLayer : public QObject {
    Q_OBJECT
public:
    FeedbackLayer(QWidget& host, BoardView& board, LessonStrip& lessons, Scheduler& scheduler);
    ~FeedbackLayer() override;

    // The board area, the pinyin area and the button that steps to the next lesson (the
    // pulse goes there after the strip's last character), in the window's pixels.
    // `scale`: the window's design scale, which sizes the buttons, gaps and rings.
    void layOut(const QRect& board, const QRect& pinyin, QWidget* nextLesson, double scale = 1.0);
    // What lies behind the strip (the theme), for the frame's colour.
    void setBackground(std::function<const QPixmap&()> theme) { m_theme = std::move(theme); }

    // ---- What the window tells it -------------------------------------------------------
    // A character is in play (GBK): its button framed, the last one's answers gone.
    void characterShown(const QByteArray& hanzi);
    // A button of the strip asked for its character (its own m_szHanzi).
    void buttonChosen(const char* text);
    // The strip shows other characters, or the theme behind it changed.
    void stripChanged();
    void checked(const Play::CheckResult& result);
    void demonstrationShown(bool running);
    void pickRefused(uint32_t piece);
    void carrying(bool carrying);
    // Everything goes (the exit).
    void stop();

    // ---- What shows (for the window's tests) ----------------------------------------------
    const FeedbackEffects& effects() const { return m_effects; }
    BoardOverlay* overlay() const { return m_overlay; }
    RetryButton* retryButton() const { return m_retry; }
    SpeakerButton* speakerButton() const { return m_speaker; }
    ButtonRing* frame() const { return m_frame; }
    ButtonRing* pulse() const { return m_pulse; }
    // The strip's button framed as the character in play (-1: none).
    int currentButton() const { return m_current; }

    // The frame's gap to its button and its width, and the contrast it keeps at least
    // against the strip behind it where any of its colours can.
    static constexpr int kRingGap = 1;
    static constexpr int kRingWidth = 4;
    int scaled(int designPixels) const { return qMax(1, qRound(designPixels * m_scale)); }
    double m_scale = 1.0;
    static constexpr double kFrameContrast = 3.0;

signals:
    void speakRequested();
    void retryRequested();

private:
    void effectChanged(FeedbackEffects::Effect e, int subject, bool running);
    void placeFrame();
    // The widget the pulse surrounds after a right character (null: none).
    QWidget* nextTarget() const;
    QColor frameColour(const QRect& ring) const;

    QWidget& m_host;
    BoardView& m_board;
    LessonStrip& m_lessons;
    FeedbackEffects m_effects;
    std::function<const QPixmap&()> m_theme;
    QRect m_boardArea;
    QPointer<QWidget> m_nextLesson;
    QByteArray m_hanzi;
    const char* m_chosen = nullptr; // the button text of the last choice, if one was clicked
    int m_current = -1;
    QPointer<QWidget> m_pulseTarget;

    BoardOverlay* m_overlay = nullptr;
    RetryButton* m_retry = nullptr;
    SpeakerButton* m_speaker = nullptr;
    ButtonRing* m_frame = nullptr;
    ButtonRing* m_pulse = nullptr;
};
