#pragma once
// A character button of the bottom strip: a click on one that shows a character asks for
// that character, after the click handling has returned; an empty one does nothing.
#include "FlatButton.h"

#include <cstdint>

class LessonButton : public FlatButton {
    Q_OBJECT
public:
    explicit LessonButton(QWidget* parent = nullptr);

    void OnClicked();

    int32_t m_nIndex = 0;
    char m_szHanzi[4] = {0, 0, 0, 0};

signals:
    // Delivered through the event loop; text is this button's m_szHanzi (the button
    // outlives the request: a deleted button's request is dropped).
    void CharacterChosen(const char* text);
};
