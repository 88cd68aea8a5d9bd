#include "LessonButton.h"

#include <QMetaObject>

LessonButton::LessonButton(QWidget* parent) : FlatButton(parent)
{
    connect(this, &QAbstractButton::clicked, this, &LessonButton::OnClicked);
}

void LessonButton::OnClicked()
{
    if (m_szHanzi[0] == 0)
        return;
    QMetaObject::invokeMethod(this, [this] { emit CharacterChosen(m_szHanzi); }, Qt::QueuedConnection);
}
