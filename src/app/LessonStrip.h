#pragma once
// The strip of character buttons along the bottom of the main window and the lesson it
// shows: the current textbook, the lesson number in it, and the lesson's characters on
// the buttons. A click on a button with a character asks for it (characterChosen).
#include "DesignSpace.h"
#include "LessonIndex.h"
#include "LessonReading.h"
#include "ScreenLayout.h"

#include <QByteArray>
#include <QObject>

#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

class LessonButton;
class QWidget;

class LessonStrip : public QObject {
    Q_OBJECT
public:
    // The character buttons of a lesson.
    static constexpr int kButtonCount = 5;

    explicit LessonStrip(QWidget& host);
    ~LessonStrip() override;

    // The textbook (a GBK path) and the lesson shown from it (0-based).
    void setBookPath(const QByteArray& path) { m_bookPath = path; }
    const QByteArray& bookPath() const { return m_bookPath; }
    void setLessonIndex(int32_t lesson) { m_lesson = lesson; }
    int32_t lessonIndex() const { return m_lesson; }

    // Makes the buttons children of the window at their places in the strip, coloured by
    // the time `now`; a second call replaces the first set. prevX: the previous button's
    // x in the design as the template placed it. The design's places and caption go
    // through `design` onto the window.
    void layOut(const ScreenLayout::Areas& areas, int prevX, std::time_t now,
                const DesignSpace& design = DesignSpace());
    // Buttons without a place or a parent (what the lesson operations need alone).
    void makeButtons(int count = kButtonCount);
    void freeButtons();
    int buttonCount() const { return static_cast<int>(m_buttons.size()); }
    LessonButton& button(int i) const { return *m_buttons[static_cast<size_t>(i)]; }
    // The GBK character of button i (empty for an empty button or no such button).
    QByteArray character(int i) const;
    // How many buttons the last lesson put a character on.
    int filledButtons() const { return m_filled; }

    // The lesson index of the textbook and the lesson the buttons show (-1: none loaded).
    const LessonIndex& textbookIndex() const { return m_index; }
    int32_t shownLesson() const { return m_shown; }
    // The textbook lesson of the strip ("课文5 影子 1/2"); empty without one.
    QString lessonTitle() const { return m_index.Title(m_shown); }
    // The reading of hanzi (GBK) the shown lesson teaches; fromLesson false when it teaches
    // none (the dictionary's main reading stands).
    LessonReading::Choice reading(const QByteArray& hanzi) const
    {
        return LessonReading::Choose(m_index, m_shown, hanzi, {}, {});
    }

    // Puts lesson n of the textbook on the buttons: 1, or -1 (buttons untouched) when the
    // file cannot be read or has no such lesson.
    int loadLesson(int32_t n);
    int loadLesson() { return loadLesson(m_lesson); }
    // One lesson back or on, shown on the buttons; false (nothing changed) at either end.
    bool previous();
    bool next();

    // While the window is not ready the buttons do not paint.
    void setPaintSuppressed(bool suppressed);
    void dropCapturedBackgrounds();

signals:
    // text: the button's GBK character, valid while the button lives.
    void characterChosen(const char* text);
    // The buttons show another lesson.
    void lessonShown();

private:
    QWidget& m_host;
    QByteArray m_bookPath;
    int32_t m_lesson = 0;
    int m_filled = 0;
    LessonIndex m_index;
    int32_t m_shown = -1;
    std::vector<std::unique_ptr<LessonButton>> m_buttons;
};
