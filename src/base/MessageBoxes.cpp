#include "MessageBoxes.h"

#include "Gbk.h"

#include <QMessageBox>

void QtMessageBoxes::Show(QWidget* parent, const QByteArray& text, const QByteArray& caption)
{
    QMessageBox box(QMessageBox::NoIcon, Gbk::ToUnicode(caption), Gbk::ToUnicode(text),
                    QMessageBox::Ok, parent);
    box.exec();
}
