#include "CMyButton.h"

#include <QMetaObject>

CMyButton::CMyButton(QWidget* parent) : CButtonST(parent)
{
    connect(this, &QAbstractButton::clicked, this, &CMyButton::OnClicked);
}

void CMyButton::OnClicked()
{
    if (m_szHanzi[0] == 0)
        return;
    QMetaObject::invokeMethod(this, [this] { emit CharacterChosen(m_szHanzi); }, Qt::QueuedConnection);
}
